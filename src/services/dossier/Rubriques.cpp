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
constexpr int kLongueurSociete = 8;
constexpr int kLongueurPersonne = 9;
constexpr int kLongueurRubrique = 5;

// Key texts are blank-filled to their widths.
std::string cleRubrique(const std::string& societe, const std::string& personne, const std::string& rubrique)
{
    return CompleteChaine(societe, kLongueurSociete) + CompleteChaine(personne, kLongueurPersonne)
        + CompleteChaine(rubrique, kLongueurRubrique);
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
    : rubrique_(CompleteChaine(rubrique, kLongueurRubrique))
{
    const std::string prefixe = CompleteChaine(societe, kLongueurSociete);
    complet_ = clePlate(prefixe) && clePlate(rubrique_);
    if (!complet_)
        return;
    // The rows a search of the prefix then reads on find, with the fields of
    // the key and the amount only.
    const std::vector<uint8_t> sauve = RETSURCO.save();
    const std::vector<int> rubriques{retsurco::CODSOC, retsurco::CODCLI, retsurco::RUBRIQUE, retsurco::SEQUENCE,
                                     retsurco::MONTANT};
    const bool lu = HParcourtRubriques("RETSURCO", "SOCCLIRUBR", prefixe, rubriques, [&](int32_t) {
        std::string cle = RETSURCO.keyText(kCleSocieteRubrique);
        if (!clePlate(cle)) {
            complet_ = false;
            return false;
        }
        if (cle.compare(0, prefixe.size(), prefixe) != 0)
            return false;
        // A search of person and rubric finds the first row that starts with
        // them (the rows come in key order).
        if (cle.size() >= prefixe.size() + kLongueurPersonne + kLongueurRubrique)
            premieres_.try_emplace(cle.substr(prefixe.size(), kLongueurPersonne + kLongueurRubrique),
                                   RETSURCO.real(retsurco::MONTANT));
        return true;
    });
    complet_ = complet_ && lu;
    RETSURCO.restore(sauve);
}

std::optional<double> MontantsRubrique::montant(const std::string& personne) const
{
    if (!complet_)
        return std::nullopt;
    // The key past the company code (every row held has it).
    std::string cherchee = CompleteChaine(personne, kLongueurPersonne);
    if (!clePlate(cherchee))
        return std::nullopt;
    cherchee += rubrique_;
    // The row a search of that key finds, the first at or after it, when it
    // starts with it.
    const auto trouvee = premieres_.find(cherchee);
    return trouvee != premieres_.end() ? trouvee->second : 0.0;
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
