#include "services/dossier/Salaries.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/PyramideAges.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/Champs.h"

namespace {

bool dateComplete(std::string_view date)
{
    return date.size() >= 8 && std::all_of(date.begin(), date.begin() + 8, [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool PresentALaDate(std::string_view entree, std::string_view date)
{
    while (!entree.empty() && entree.back() == ' ')
        entree.remove_suffix(1);
    return entree <= date;
}

int ElementTrancheAge(double age)
{
    // The first band counts everyone under 20, so a very young person is
    // never counted in element 1, the headcount itself.
    const double dizaines = std::floor(age / 10);
    if (!(dizaines < 7))
        return 7;
    return std::clamp(static_cast<int>(std::max(dizaines, 0.0)) + 1, 2, 7);
}

int ElementTrancheAge(std::string_view naissance, std::string_view date)
{
    if (EstVide(naissance))
        return 2;
    return ElementTrancheAge(DureeEnAnnees(naissance, date, 0));
}

int ChampEffectifs(std::string_view categorie)
{
    if (categorie == "0" || categorie == "1" || categorie == "2" || categorie == "3")
        return societe::NBDIR + (categorie[0] - '0');
    return 0;
}

std::string DateTranchesEffectifs(const std::string& date)
{
    return DateTranchesEffectifs(SOCIETE, date);
}

std::string DateTranchesEffectifs(const RecordBuffer& societe, const std::string& date)
{
    const std::string stockee = societe.text(kChampDateEffectifs);
    return dateComplete(stockee) ? stockee.substr(0, 8) : date;
}

namespace salaries {

namespace {

// The open company read again for a write, rather than trusting the buffer:
// another company may have been read since, and the write goes to the row
// read last. False after the error naming `routine` and the point of
// `champ`'s category.
bool societeRelue(int champ, const std::string& routine)
{
    HLitRecherche("SOCIETE", "CODSOC", CompleteChaine(CodeSocieteCourante, 8));
    if (!HEnDehors() && codeSocieteVerifie(CodeSocieteCourante))
        return true;
    ExecuteWinDev("ERREUR,Fichier SOCIETE corrompu, modification abandonnée : " + routine + " ("
                  + std::to_string(champ - societe::NBDIR + 1) + ")");
    return false;
}

// The arrays of the SOCIETE buffer once a person moved from `avant` to
// `apres` (places at their date): a company with nothing typed changes them
// alone, at their own date; otherwise its persons, as they now read, are
// counted again at the working date (`nouvelle`: a person just added, whom
// figures taken from the arrays do not count yet). SOCIETE written.
void changeEffectifs(const FichePersonne* avant, const FichePersonne* apres, const FichePersonne* nouvelle)
{
    const std::string travail = DateDuJour(0);
    if (RienDeTape(SOCIETE)) {
        const std::string date = DateTranchesEffectifs(travail);
        ComptesPersonnes delta{};
        if (avant)
            Compte(delta, avant->place(date), -1);
        if (apres)
            Compte(delta, apres->place(date));
        TableauEffectifs t{};
        for (size_t l = 0; l < t.size(); ++l)
            for (int e = 1; e <= 7; ++e)
                t[l][static_cast<size_t>(e - 1)] = SOCIETE.integer(societe::NBDIR + static_cast<int>(l), e);
        for (size_t l = 0; l < delta.size(); ++l)
            for (size_t e = 0; e < 7; ++e) {
                const auto plus = [&](size_t ligne) {
                    // A count never goes below 0.
                    t[ligne][e] = static_cast<int16_t>(std::clamp(t[ligne][e] + delta[l][e], 0, 32767));
                };
                plus(l);
                if (l > 0)
                    plus(5);
            }
        const std::optional<EffectifsTapes> tapes = EffectifsTapesStockes(SOCIETE);
        EcritEffectifs(SOCIETE, tapes ? *tapes : EffectifsTapes::aLaDate(date), t, date);
    } else {
        PersonnelCompte p = ComptePersonnel(SOCIETE, CodeSocieteCourante, travail, travail);
        // The persons as they were before him.
        const std::string date = p.tapes.date;
        ComptesPersonnes avantLui = p.aTapes, entrees = p.entrees;
        for (const FichePersonne* f : {apres, avant}) {
            if (!f)
                continue;
            const int sens = f == apres ? -1 : 1;
            Compte(avantLui, PlaceTapee(p.tapes, *f), sens);
            Compte(entrees, f->inscrite(date), sens);
        }
        if (!p.stockes && (nouvelle || avant))
            p.tapes = EffectifsDesTableaux(SOCIETE, date, avantLui, entrees);
        if (avant && apres)
            DeplaceBande(p.tapes, PlaceTapee(p.tapes, *avant), PlaceTapee(p.tapes, *apres), avantLui);
        RecompteTableaux(SOCIETE, p, travail);
    }
    SOCIETE.setText(societe::ETATFICHE, "E");
    HModifie("SOCIETE");
}

} // namespace

void AjusteEffectifs(int sens, const RecordBuffer& personne, const std::string& routine)
{
    const std::string categorie = personne.text(clisoc::CATEGORIE);
    const int champ = ChampEffectifs(categorie);
    if (champ == 0)
        return;
    if (sens < 0) {
        // A person deleted: a batch of one.
        SuppressionsEffectifs lot(CodeSocieteCourante, true);
        lot.ajoute(personne);
        lot.applique(routine);
        return;
    }
    if (!societeRelue(champ, routine))
        return;
    const FichePersonne f = FichePersonne::de(personne);
    changeEffectifs(nullptr, &f, &f);
}

void ChangeNaissanceEffectifs(const std::string& categorie, const std::string& avant, const std::string& apres,
                              const std::string& routine)
{
    const int champ = ChampEffectifs(categorie);
    if (champ == 0 || avant == apres || !societeRelue(champ, routine))
        return;
    // The person, in the CLISOC buffer as written, moves from one band to
    // the other.
    FichePersonne ancienne = FichePersonne::de(CLISOC);
    ancienne.categorie = categorie;
    ancienne.naissance = avant;
    FichePersonne nouvelle = ancienne;
    nouvelle.naissance = apres;
    changeEffectifs(&ancienne, &nouvelle, nullptr);
}

} // namespace salaries
