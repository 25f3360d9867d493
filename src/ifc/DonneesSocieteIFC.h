#pragma once

#include <string>

class PersonnelALaDate;
class ValorisationsImpression;

// Report values of the cover page, the company and its staff, written under
// the document prefix (the first 14 characters of `prefixe`). The preparers
// that own a report queue its print request first.

// "IWPPGARDE": the signed-in adviser, the company name and the logo "IMAGE".
void ImpPageGarde(const std::string& prefixe);
// "IWPIMPSOC": identity, address, purpose and codes of the open company;
// nothing but the request when the company record is not the open one.
void ImpSociete(const std::string& prefixe);
// Values of "IWPIMPSOC" (no request): agreement, legal form, activity, tax
// regime, capital and the associates ("col1"/"col2" from row 000,
// "nombreelem"). The CCN buffer is left holding the company's agreement row,
// whose provisions the report prints (cleared when there is none). The
// sentence on who is valued by which rules ("REGLESIFC") counts the persons
// of the print's IFC run (`valorisations`, or a run of its own).
void PrepareCapitalSocial(const std::string& prefixe);
void PrepareCapitalSocial(const std::string& prefixe, ValorisationsImpression& valorisations);
// "IWPIMPHOM": the sentence on headcount and average age, the workforce table
// ("LG" + row + column), both of the working date (EffectifsALaDate), and
// the employees of categories 0 to 3 in the company at the working date, sorted by name ("HOMCOL" + text + category + row,
// "HOMqualites" + category = count + 1). A category other than "0" to "3" is
// listed under 0.
void ImpHommes(const std::string& prefixe);
// The same on the headcounts of `personnel`, the run's staff at the working date.
void ImpHommes(const std::string& prefixe, const PersonnelALaDate& personnel);
// The person's annual salary less the amount of the rubric "82001", written on
// 8 characters (blanks for 0), with two decimals when it has cents. Reads the person of the open
// company into CLISOC unless the buffer already holds it.
std::string SalaireHorsArticle82(const std::string& personne);
