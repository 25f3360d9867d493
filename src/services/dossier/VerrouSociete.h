#pragma once

#include <string>

// The company lock: the BLOCAGES row of the company opened from the company
// list, held by this process until another company is opened, the company is
// closed (CodeSocieteCourante changes) or the run ends. Closing tables does not
// release it. Other processes on the same data folder meet it in their locked
// reads of BLOCAGES (HLitRechercheBloque then HDejaBloque).

// Locks the company `code`, creating its BLOCAGES row (state "E") when
// missing, and releases the company held before. False, with nothing changed,
// when another process holds it.
bool BloqueSociete(const std::string& code);
// The code of the company held ("" when none).
std::string SocieteBloquee();
void LibereVerrouSociete();
// Releases the lock when CodeSocieteCourante no longer names the held company.
void ActualiseVerrouSociete();
