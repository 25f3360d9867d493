/*
 * Answers yes-or-no and name questions about companies and persons by searching the shared SOCIETE
 * and CLISOC buffers. A search may stop on a neighbouring row, so its result counts only when the
 * key read back equals the one asked for, blanks aside. Except in EstGerantMajoritaire, the
 * buffers keep the last row read.
 */
#include "payroll/RecherchesOptimisation.h"

#include "services/Conversions.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

namespace {

constexpr int kCleCODSOCCLI = 3;

std::string sansBlancs(const std::string& texte)
{
    return NettoieChaine(texte, 3);
}

} // namespace

bool SocieteExiste(const std::string& Code)
{
    const std::string code = Gauche(Code, 8);
    HLitRecherche("SOCIETE", "CODSOC", code);
    return !HEnDehors() && sansBlancs(SOCIETE.keyText(1)) == sansBlancs(code);
}

bool ContientGerantMajoritaire(const std::string& Code)
{
    if (!SocieteExiste(Code))
        return false;
    const std::string code = sansBlancs(Gauche(Code, 8));
    // Rows are walked in CODSOC order, so the first one of another company ends the search. On
    // true, CLISOC is left on the person found.
    for (HLitRecherche("CLISOC", "CODSOC", code); !HEnDehors() && sansBlancs(CLISOC.text(clisoc::CODSOC)) == code;
         HLitSuivant("CLISOC", "CODSOC"))
        if (CLISOC.text(clisoc::CATEGORIE) == "0")
            return true;
    return false;
}

void NomPrenomPersonne(const std::string& Cle, std::string& NomPrenom)
{
    NomPrenom.clear();
    HLitRecherche("CLISOC", "CODSOCCLI", Cle);
    if (!HEnDehors() && sansBlancs(CLISOC.keyText(kCleCODSOCCLI)) == sansBlancs(Cle))
        NomPrenom = sansBlancs(CLISOC.text(clisoc::NOM)) + " " + sansBlancs(CLISOC.text(clisoc::PRENOM));
}

bool EstGerantMajoritaire(std::vector<uint8_t> Octets)
{
    // An empty record (no person yet) or one of another layout is no one.
    if (Octets.size() != CLISOC.size())
        return false;
    RecordBuffer Personne{"CLISOC", Octets.size()};
    Personne.restore(Octets);
    if (sansBlancs(Personne.keyText(kCleCODSOCCLI)).empty())
        return false;
    // The search below overwrites CLISOC, so its bytes are kept first. The category then comes
    // from the record passed in, not from the row found.
    const std::vector<uint8_t> sauve = CLISOC.save();
    const std::string code = sansBlancs(Personne.text(clisoc::CODCLI));
    HLitRecherche("CLISOC", "CODCLI", code);
    const bool trouve = !HEnDehors() && sansBlancs(CLISOC.text(clisoc::CODCLI)) == code;
    CLISOC.restore(sauve);
    return trouve && Personne.text(clisoc::CATEGORIE) == "0";
}
