#pragma once

#include <string>

// The advisers' passwords. A password is never kept in the clear: the data
// folder's database holds, per adviser number, a random salt and a PBKDF2
// (HMAC-SHA256) digest of the password upper-cased with its trailing blanks
// removed, in a table of its own beside UTILISAT ("CONSEILLER_MDP"). The
// password field of UTILISAT (field 13) stays empty.
//
// Every function works on the data folder the table engine has chosen
// (hfDataFolder()); without one they do nothing and give false.

// Stores the password of an adviser; an empty (or blank) password removes it.
// False when the database cannot be written.
bool EnregistreMotDePasseConseiller(const std::string& numero, const std::string& motDePasse);

// True when the adviser has a password.
bool MotDePasseConseillerDefini(const std::string& numero);

// True when `saisie` is the adviser's password (compared upper-cased, trailing
// blanks removed, in constant time). False when the adviser has none.
bool VerifieMotDePasseConseiller(const std::string& numero, const std::string& saisie);

// A password left in the clear in field 13 of the UTILISAT buffer (a row of an
// older installation): its digest is stored and the field emptied in the
// buffer. True when the buffer changed; the caller writes the row.
bool RetireMotDePasseEnClair();

// Rewrites the database so that no freed page or journal keeps the bytes of a
// password removed from UTILISAT.
void EffaceAnciensMotsDePasse();
