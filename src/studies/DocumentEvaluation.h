#pragma once

#include <string>

// The company valuation document ("IWPIMPEVA"): each preparer reads the rows
// of its valuation method (studies/EvaluationSociete.h) and writes their
// texts under the document prefix, first its chapter flag ("HYP", "PAT",
// "RND", "PRD", "MXT", "CFW", "PER", "GWL", "SYN") with "1". Nothing is
// computed again: a method without a row leaves its values empty.

// Queues the request (a chapter whose option is not ticked is "N"; the net
// assets are two chapters, under "EEVAPATA" and "EEVAPATB" besides "EEVAPAT";
// without any chapter nothing is queued nor prepared), sets LibelleUnite from
// the company's study parameters and runs the preparer of each ticked option
// ("EEVAHYP", "EEVAPAT", "EEVAREND", "EEVAPROD", "EEVAMIXTE", "EEVACASH",
// "EEVAPER", "EEVAGOOD", "EEVASYN") with the first 14 characters of `prefixe`.
void ImpEvaluation(const std::string& prefixe);

// The study parameters as four hypotheses ("HYP…").
void PrepareEvaHypotheses(const std::string& prefixe);
// The unit of both chapters ("PATLG1"), the net-asset table ("PATCOL1" to
// "PATCOL5" + row, "PATNB") under option "EEVAPATA", and the value held by
// each associate ("PATCOL1" to "PATCOL3" + 4-digit row, "PATNB2") under
// "EEVAPATB". Without revaluation, the table only, always, without its
// revalued column. Without the rubrics of list 77 the net-asset row shows 0
// under each year and the revalued column.
void PrepareEvaPatrimoniale(const std::string& prefixe, bool reevalue = true);

// The chapters of the methods ("RND…", "PRD…", "MXT…", "CFW…", "PER…",
// "GWL…") and the synthesis of all seven ("SYN…"). A formula's terms and
// result are written at 0 too ("0", "0 €", "0,00 %"); the value per share
// ("…COL12" to "…COL42", "CFWCEL5", "CFWCEL6", "GWLCOL33", "GWLCOL43") only
// for a company with shares.
void PrepareEvaRendement(const std::string& prefixe);
void PrepareEvaProductivite(const std::string& prefixe);
void PrepareEvaMixte(const std::string& prefixe);
void PrepareEvaCashFlows(const std::string& prefixe);
void PrepareEvaPER(const std::string& prefixe);
void PrepareEvaGoodwill(const std::string& prefixe);
void PrepareEvaSynthese(const std::string& prefixe);
