#pragma once

#include <string>

// Import of a DADS declaration file (mode "DADS") or of an employee list file
// (mode "VEK"): one company per establishment of the file, or the company
// named in the list window, and one person per employee, all written in one
// unit of work. Refused while the open company is read-only.
void ImportDADS(const std::string& mode);

// Category codes 0 to 7 of the imports and of the employee list window: sets
// the category (field "CATEGORIE") and the agreement category of the CLISOC
// buffer from a code, and returns the category; an unknown code gives "0".
std::string CategorieDepuisCode(const std::string& code);
// The code of the person in the CLISOC buffer (codes 3 and 6 both read "6").
std::string CodeDepuisCategorie();
