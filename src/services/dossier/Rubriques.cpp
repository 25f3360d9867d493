#include "services/dossier/Rubriques.h"

#include "services/Conversions.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/Champs.h"

#include <algorithm>
#include <vector>

namespace {

// RETSURCO key text 2: company, person, rubric.
constexpr int kCleSocieteRubrique = 2;

// Key texts are blank-filled to their widths.
std::string cleRubrique(const std::string& societe, const std::string& personne, const std::string& rubrique)
{
    return CompleteChaine(societe, 8) + CompleteChaine(personne, 9) + CompleteChaine(rubrique, 5);
}

std::string codeTauxOptionDefaut()
{
    const std::string situation = CLISOC.text(clisoc::SituationFamille);
    return situation == "M" || situation == "P" || situation == "N" ? "05" : "04";
}

// ASCII without lower case: the key index folds nothing of it.
bool clePlate(const std::string& cle)
{
    return std::none_of(cle.begin(), cle.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || (c >= 'a' && c <= 'z');
    });
}

} // namespace

MontantsRubrique::MontantsRubrique(const std::string& societe, const std::string& rubrique)
    : societe_(societe)
    , rubrique_(rubrique)
{
    const std::string prefixe = CompleteChaine(societe, 8);
    complet_ = clePlate(prefixe);
    if (!complet_)
        return;
    const std::vector<uint8_t> sauve = RETSURCO.save();
    for (HLitRecherche("RETSURCO", "SOCCLIRUBR", prefixe); !HEnDehors(); HLitSuivant("RETSURCO", "SOCCLIRUBR")) {
        std::string cle = RETSURCO.keyText(kCleSocieteRubrique);
        if (!clePlate(cle)) {
            complet_ = false;
            break;
        }
        if (cle.compare(0, prefixe.size(), prefixe) != 0)
            break;
        lignes_.emplace_back(std::move(cle), RETSURCO.real(retsurco::MONTANT));
    }
    RETSURCO.restore(sauve);
}

std::optional<double> MontantsRubrique::montant(const std::string& personne) const
{
    const std::string cherchee = cleRubrique(societe_, personne, rubrique_);
    if (!complet_ || !clePlate(cherchee))
        return std::nullopt;
    // The row a search of that key finds: the first at or after it.
    const auto trouvee = std::lower_bound(lignes_.begin(), lignes_.end(), cherchee,
                                          [](const auto& ligne, const std::string& cle) { return ligne.first < cle; });
    if (trouvee != lignes_.end() && trouvee->first.compare(0, cherchee.size(), cherchee) == 0)
        return trouvee->second;
    return 0.0;
}

void ProchaineCleRubrique(const std::string& SocietePersonne, const std::string& Rubrique, std::string& Cle)
{
    const std::string prefixe = CompleteChaine(SocietePersonne, 17) + CompleteChaine(Rubrique, 5);
    int32_t plusHaute = 0;
    for (HLitRecherche("RETSURCO", "SOCCLIRUBR", prefixe); !HEnDehors(); HLitSuivant("RETSURCO", "SOCCLIRUBR")) {
        const std::string cle = RETSURCO.keyText(kCleSocieteRubrique);
        if (cle.compare(0, prefixe.size(), prefixe) != 0)
            break;
        plusHaute = std::max(plusHaute, ChaineEnEntier(FinChaine(cle, 23)));
    }
    Cle = prefixe + EntierEnChaineZero(plusHaute + 1, 3);
}

void LitRubriquesSurcomplementaires(const std::string& Mode, const std::string& Societe,
                                    const std::string& Personne, const std::string& Rubrique)
{
    const std::vector<uint8_t> personneSauvee = CLISOC.save();
    HLitRecherche("CLISOC", "CODCLISOC", CompleteChaine(Personne, 9) + CompleteChaine(Societe, 8));

    const std::string cherchee = cleRubrique(Societe, Personne, Rubrique);
    HLitRecherche("RETSURCO", "SOCCLIRUBR", cherchee);
    const bool trouvee = !HEnDehors() && RETSURCO.keyText(kCleSocieteRubrique).compare(0, cherchee.size(), cherchee) == 0;
    if (!trouvee) {
        const std::string codeDefaut = codeTauxOptionDefaut();
        RETSURCO.clear();
        RETSURCO.setText(retsurco::CODETAUXOPTION, codeDefaut);
        if (Mode == "NEW") {
            std::string cle;
            ProchaineCleRubrique(CompleteChaine(Societe, 8) + CompleteChaine(Personne, 9), Rubrique, cle);
            RETSURCO.clear();
            RETSURCO.setText(retsurco::CODSOC, Societe);
            RETSURCO.setText(retsurco::CODCLI, Personne);
            RETSURCO.setText(retsurco::RUBRIQUE, Rubrique);
            RETSURCO.setText(retsurco::SEQUENCE, FinChaine(cle, 23));
            RETSURCO.setText(retsurco::CODETAUXOPTION, codeDefaut);
            RETSURCO.setText(retsurco::MARQUE, "E");
            HAjoute("RETSURCO");
        }
    }
    CLISOC.restore(personneSauvee);
}

void ChargeContratsRetraite(const std::string& /*Societe*/, const std::string& /*Personne*/)
{
}
