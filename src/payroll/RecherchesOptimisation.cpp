#include "payroll/RecherchesOptimisation.h"

#include "services/Conversions.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

namespace {

// CLISOC
constexpr int kChampPersonne = 1;
constexpr int kChampSociete = 2;
constexpr int kChampCategorie = 6;
constexpr int kChampNom = 53;
constexpr int kChampPrenom = 54;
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
    for (HLitRecherche("CLISOC", "CODSOC", code); !HEnDehors() && sansBlancs(CLISOC.text(kChampSociete)) == code;
         HLitSuivant("CLISOC", "CODSOC"))
        if (CLISOC.text(kChampCategorie) == "0")
            return true;
    return false;
}

void NomPrenomPersonne(const std::string& Cle, std::string& NomPrenom)
{
    NomPrenom.clear();
    HLitRecherche("CLISOC", "CODSOCCLI", Cle);
    if (!HEnDehors() && sansBlancs(CLISOC.keyText(kCleCODSOCCLI)) == sansBlancs(Cle))
        NomPrenom = sansBlancs(CLISOC.text(kChampNom)) + " " + sansBlancs(CLISOC.text(kChampPrenom));
}

bool EstGerantMajoritaire(std::vector<uint8_t> Octets)
{
    RecordBuffer Personne{"CLISOC", Octets.size()};
    Personne.restore(Octets);
    if (sansBlancs(Personne.keyText(kCleCODSOCCLI)).empty())
        return false;
    const std::vector<uint8_t> sauve = CLISOC.save();
    const std::string code = sansBlancs(Personne.text(kChampPersonne));
    HLitRecherche("CLISOC", "CODCLI", code);
    const bool trouve = !HEnDehors() && sansBlancs(CLISOC.text(kChampPersonne)) == code;
    CLISOC.restore(sauve);
    return trouve && Personne.text(kChampCategorie) == "0";
}
