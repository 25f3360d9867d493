#pragma once

#include <string>

// Pensions of the liberal-profession and farmers' funds, for the profession
// of `cle` (person 9, company 8, profession 5): the points held in the fund
// and the yearly points projected to the planned age, priced at the fund's
// point value, with the fund's children increase, its reduction and increase
// by the planned age, and the spouse's reversions shared by the years of
// marriage. One engine runs them all from a table of the funds. Each writes
// its layer's results of the key's PROFCLI row (nothing without a row) and
// the fund's age in AGERET; a person past the planned age gets zeros.

// Complementary funds (scheme A results).
void RetraiteAUXILMED(const std::string& cle);
void RetraiteMEDECINS(const std::string& cle);
void RetraiteDENTISTE(const std::string& cle);
void RetraiteVETERINA(const std::string& cle);
void RetraiteNOTAIRES(const std::string& cle);
void RetraiteARCHITEC(const std::string& cle);
void RetraiteARTISTES(const std::string& cle);
void RetraiteOFFMINIS(const std::string& cle);
void RetraiteAGENGENE(const std::string& cle);
void RetraiteEXPCOMPT(const std::string& cle);
void RetraiteCAVOCATS(const std::string& cle);
void RetraiteEXPLAGRI(const std::string& cle);
// Pharmacists: years of practice (scheme A, within a ceiling) and classes
// (scheme B), both folded into the scheme A results.
void RetraitePHARMACI(const std::string& cle);

// Supplementary funds (supplementary results).
void RetraiteSAGEFSUP(const std::string& cle);
void RetraiteAUXILSUP(const std::string& cle);
void RetraiteMEDECSUP(const std::string& cle);
void RetraiteDENTISUP(const std::string& cle);
void RetraitePHARMSUP(const std::string& cle);
void RetraiteARTISSUP(const std::string& cle);
void RetraiteCOMPMUSI(const std::string& cle);
void RetraiteCOMPDRAM(const std::string& cle);
