#pragma once

#include <string>

// Dossier comments: a free text kept as numbered rows of COMMENTE of at most
// 70 characters. A comment key is 25 characters: a 16-character owner (the
// company code and the first 8 characters of a person code), "1", a 5-digit
// comment number and a 3-digit line number.

// Shows "NOTEVIDE" or "NOTEPLEIN" in the current window, whether the comment
// of `cle` has any text.
void EtatCommentaire(const std::string& cle);

// Fills the table "TABLE1" of the current window with the comment's lines.
void AfficheCommentaire(const std::string& cle);

// Replaces the comment's rows by the text of the window field "COMMENTE",
// cut into rows of 70 characters. A comment without rows first gets a new
// number, given back in `cle`; an empty text leaves no row and empties `cle`.
void EnregistreCommentaire(std::string& cle);

// Gives `cle` the owner's next free comment number, line "000".
void ProchainNumeroCommentaire(std::string& cle);

// The comment window ("ENTREPRISE" or "MORVINA" context): shows the comment
// and saves it when the user validates ("TF0").
void OuvreCommentaire(std::string& cle, const std::string& contexte);
