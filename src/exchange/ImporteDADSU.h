#pragma once

#include <string>

class TDADSU;
class XSalarie;

// Import of a DADS-U file: "E41" (`societeSeule`) the company only, "E43" the
// company and its employees. The writes land in one unit of work.
void ImporteDADSU(bool societeSeule);

// Loads and analyses the file of the reader and chooses its company
// ("DADSU2" when it holds several); `reponse` becomes "ESC" when the choice
// was abandoned.
void ChoisitSocieteDADSU(TDADSU& d, std::string& reponse);
// The dossier company of the file's company, made or updated.
void RechercheSociete(TDADSU& d);
// The employees of the file's company, and the persons no longer declared.
void InsereSalariesDADSU(TDADSU& d, bool societeSeule);
// One employee; `depart` is the run's answer to the departure question.
void ImporteSalarieDADSU(TDADSU& d, const XSalarie& x, int& depart);
// The code of the open company's person of that name, first names and birth
// date; "" when none.
std::string RechercheSalarieDADSU(const std::string& nom, const std::string& prenoms, const std::string& naissance);
