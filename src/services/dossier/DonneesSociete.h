#pragma once

#include <string>

// The rows of one company in the dossier tables: the company record, its
// company tables and, through its persons (CLISOC), their person tables.

// Deletes every row of the open company (CodeSocieteCourante) and of each of
// its persons in every table that holds company data, the company record and
// its lock row last; clears LectureSeule first so that the data layer deletes.
// CodeSocieteCourante is left as it was. The rows go in one unit of work:
// all of them or none.
void SupprimeDonneesSociete();
