#include "payroll/TauxGeneraux.h"

#include "services/ConstantesAnnuelles.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/dossier/Commentaires.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/SocieteVerifiee.h"
#include "services/dossier/RoutinesFenetres.h"

#include <array>
#include <string>

using namespace BlocTauxGeneraux;

namespace {

// The SOCIETE field of an entry of the general block.
constexpr int champTaux(int entree) { return societe::PremierTaux + entree - 1; }

// Activities whose training rate is the small-company one times 1.5.
constexpr std::array<const char*, 9> kCodesAPEFormation = {
    "721Z", "722Z", "723Z", "724Z", "741E", "741G", "742C", "743B", "745A"};

std::string texteTaux(double taux)
{
    return ReelEnChaine(-6, 3, taux * 100);
}

double lit(const std::string& champ)
{
    std::string texte;
    RecupereChamp(champ, 0, texte);
    return ChaineEnReel(texte) / 100;
}

// Window field `stem` + rank, for the ranks given, from or into a triple.
struct Champs {
    const char* stem;
    int entree;
    std::array<int, 3> rangs; // 0 ends the list
};

// In the order the window is filled and read back.
constexpr Champs kAvant[] = {
    {"CSG_ND", CsgNonDeductible, {1, 3, 0}},
    {"CSG_DE", CsgDeductible, {1, 3, 0}},
    {"RDS", CRDS, {1, 3, 0}},
    {"MAL_ST", Maladie, {1, 2, 3}},
    {"VEU_ST", Veuvage, {1, 3, 0}},
    {"VIE_ST", VieillesseTotalite, {1, 2, 3}},
    {"VIE_TA", VieillesseTrancheA, {1, 2, 3}},
    {"AF_T2", AllocationsFamiliales, {1, 2, 0}},
};
constexpr Champs kApres[] = {
    {"CHO_TA", ChomageTrancheA, {1, 2, 3}},
    {"CHO_TB", ChomageTrancheB, {1, 2, 3}},
    {"AFS_TA", AfsTrancheA, {1, 2, 3}},
    {"AFS_TB", AfsTrancheB, {1, 2, 3}},
    {"AGS_TAB", AGS, {1, 2, 0}},
    {"PC_ST", Construction, {1, 2, 0}},
    {"TA_ST", Apprentissage, {1, 2, 0}},
};
constexpr Champs kLogementTrancheA = {"FNAL_TA", LogementTrancheA, {1, 2, 0}};
constexpr Champs kLogementTotalite = {"FNAL_ST", LogementTotalite, {1, 2, 0}};
constexpr Champs kForfaitPrevoyance = {"TXASSGRPE", ForfaitPrevoyance, {1, 2, 0}};

void affiche(const Champs& c)
{
    for (int rang : c.rangs)
        if (rang != 0)
            AfficheChamp(std::string(c.stem) + std::to_string(rang), texteTaux(PARAM.real(c.entree, rang)));
}

void relit(const Champs& c)
{
    for (int rang : c.rangs)
        if (rang != 0)
            SOCIETE.setReal(champTaux(c.entree), lit(std::string(c.stem) + std::to_string(rang)), rang);
}

bool formationMajoree()
{
    const std::string ape = SOCIETE.text(societe::APE);
    for (const char* code : kCodesAPEFormation)
        if (ape == code)
            return true;
    return false;
}

std::string cleCharSoc(const std::string& societe, char situation, char categorie)
{
    return societe + situation + categorie;
}

bool litCharSoc(const std::string& cle)
{
    HLitRecherche("CHARSOC", "CODCHAR", cle);
    return !HEnDehors() && CHARSOC.keyText(1) == cle;
}

void nouvelleLigneCharSoc(const std::string& societe, char situation, char categorie)
{
    CHARSOC.clear();
    CHARSOC.setText(charsoc::CODSOC, societe);
    CHARSOC.setText(charsoc::Situation, std::string(1, situation));
    CHARSOC.setText(charsoc::CATEGORIE, std::string(1, categorie));
}

// The accident and transport rates (total, employer share) of CharSocCourant
// into the other rows: E2 and E3 created when missing, S rows only updated.
void propage(const std::string& societe)
{
    for (char situation : {'E', 'S'}) {
        for (char categorie : {'1', '2', '3'}) {
            if (situation == 'E' && categorie == '1')
                continue;
            const bool presente = litCharSoc(cleCharSoc(societe, situation, categorie));
            if (!presente && situation == 'S')
                continue;
            if (!presente)
                nouvelleLigneCharSoc(societe, situation, categorie);
            for (int champ : {charsoc::ACT_ST, charsoc::TRAN_ST})
                for (int rang : {TripletTaux::Total, TripletTaux::Patronal})
                    CHARSOC.setReal(champ, CharSocCourant.real(champ, rang), rang);
            CHARSOC.setText(charsoc::MARQUE, "E");
            if (presente)
                HModifie("CHARSOC");
            else
                HAjoute("CHARSOC");
        }
    }
}

} // namespace

double TauxPatronalGeneral(int entree)
{
    return PARAM.real(entree, TripletTaux::Patronal);
}

double TauxSalarialGeneral(int entree)
{
    return PARAM.real(entree, TripletTaux::Salarial);
}

void Charges_communes()
{
    using namespace ConstantesPaie;
    // Kept: a failed company check empties CodeSocieteCourante before the
    // CHARSOC rows are written.
    const std::string societe = CodeSocieteCourante;
    const std::string cleE1 = cleCharSoc(societe, 'E', '1');
    // A missing row E1 is shown empty and made by the save only: opening
    // writes nothing.
    if (!litCharSoc(cleE1)) {
        nouvelleLigneCharSoc(societe, 'E', '1');
        CHARSOC.setText(charsoc::MARQUE, "E");
    }
    const std::vector<uint8_t> ligneE1 = CHARSOC.save();

    ExecuteWinDev(std::string("OUVRE,") + (CodeLogiciel == "IFC" ? "CHARSOCA_IFC" : "CHARSOCA"));
    AfficheImageDistributeur();
    AfficheImageEditeur();
    PositionneFenetre();

    // The fields the statements apply at the working date: their staff, and
    // from 50 the housing aid on the whole salary and the construction
    // participation, which smaller companies do not owe.
    const int effectif = PersonnelALaDate(DateDuJour(0)).effectifSalarie();
    const bool onzeEtPlus = OnzeSalariesEtPlus(effectif);
    const bool cinquanteEtPlus = CinquanteSalariesEtPlus(effectif);
    if (onzeEtPlus) {
        for (const char* c : {"Ecran,Selection,+,Libelle27", "Ecran,Selection,+,Libelle30", "Ecran,Selection,+,tran_st1",
                              "Ecran,Selection,-,tran_st2"})
            ExecuteWinDev(c);
    }
    if (cinquanteEtPlus) {
        for (const char* c : {"Ecran,Selection,+,Lib13", "Ecran,Selection,+,FNAL_st1", "Ecran,Selection,-,FNAL_st2",
                              "Ecran,Selection,i,Lib22", "Ecran,Selection,i,FNAL_TA1", "Ecran,Selection,i,FNAL_TA2"})
            ExecuteWinDev(c);
    } else {
        for (const char* c : {"Ecran,Selection,i,Lib13", "Ecran,Selection,i,FNAL_st1", "Ecran,Selection,i,FNAL_st2",
                              "Ecran,Selection,+,Lib22", "Ecran,Selection,+,FNAL_TA1", "Ecran,Selection,-,FNAL_TA2"})
            ExecuteWinDev(c);
    }
    if (!cinquanteEtPlus)
        for (const char* c : {"Ecran,Selection,i,PC_ST1", "Ecran,Selection,i,PC_ST2"})
            ExecuteWinDev(c);
    // Not shown under 50: the rate typed earlier is kept.
    const auto montre = [&](const Champs& c) { return cinquanteEtPlus || c.entree != Construction; };

    for (const Champs& c : kAvant)
        affiche(c);
    AfficheChamp("ACT_ST1", texteTaux(CHARSOC.real(charsoc::ACT_ST, TripletTaux::Total)));
    AfficheChamp("ACT_ST2", texteTaux(CHARSOC.real(charsoc::ACT_ST, TripletTaux::Patronal)));
    affiche(kLogementTrancheA);
    if (onzeEtPlus) {
        AfficheChamp("TRAN_ST1", texteTaux(CHARSOC.real(charsoc::TRAN_ST, TripletTaux::Total)));
        AfficheChamp("TRAN_ST2", texteTaux(CHARSOC.real(charsoc::TRAN_ST, TripletTaux::Patronal)));
    }
    affiche(cinquanteEtPlus ? kLogementTotalite : kLogementTrancheA);
    for (const Champs& c : kApres)
        if (montre(c))
            affiche(c);
    const bool majoree = formationMajoree();
    const int entreeFormation = majoree || !onzeEtPlus ? FormationMoinsDeOnze : FormationOnzeEtPlus;
    const double facteur = majoree ? CoefficientFormationAPE : 1.0;
    for (int rang : {TripletTaux::Total, TripletTaux::Patronal})
        AfficheChamp("FP_ST" + std::to_string(rang), texteTaux(PARAM.real(entreeFormation, rang) * facteur));
    affiche(kForfaitPrevoyance);

    // The company's rates and its rate rows land together.
    const auto enregistre = [&] {
        std::string modifie;
        RecupereChamp("CHAMPMODIF", 0, modifie);
        if (modifie == "O") {
            for (const Champs& c : kAvant)
                relit(c);
            relit(kLogementTrancheA);
            if (cinquanteEtPlus)
                relit(kLogementTotalite);
            for (const Champs& c : kApres)
                if (montre(c))
                    relit(c);
            for (int rang : {TripletTaux::Total, TripletTaux::Patronal})
                SOCIETE.setReal(champTaux(entreeFormation), lit("FP_ST" + std::to_string(rang)) / facteur,
                                rang);
            relit(kForfaitPrevoyance);
            SOCIETE.setText(societe::OrigineTaux, "N");
            SOCIETE.setText(societe::ETATFICHE, "E");
            ModifieSocieteVerifiee("Charges_communes");
        }
        // Row E1 read again (the comment window may have moved the table's cursor).
        const bool presente = litCharSoc(cleE1);
        if (!presente)
            CHARSOC.restore(ligneE1);
        // The statements read the employer shares. The window has no employee
        // share for the accident and transport rates: a total typed alone is
        // the employer's.
        const auto partPatronale = [&](const char* total, const char* patronal) {
            const double part = lit(patronal);
            return part != 0 ? part : lit(total);
        };
        CHARSOC.setReal(charsoc::ACT_ST, lit("ACT_ST1"), TripletTaux::Total);
        CHARSOC.setReal(charsoc::ACT_ST, partPatronale("ACT_ST1", "ACT_ST2"), TripletTaux::Patronal);
        // Not shown under 11: the rate typed earlier is kept.
        if (onzeEtPlus) {
            CHARSOC.setReal(charsoc::TRAN_ST, lit("TRAN_ST1"), TripletTaux::Total);
            CHARSOC.setReal(charsoc::TRAN_ST, partPatronale("TRAN_ST1", "TRAN_ST2"), TripletTaux::Patronal);
        }
        CHARSOC.setText(charsoc::MARQUE, "E");
        if (presente)
            HModifie("CHARSOC");
        else
            HAjoute("CHARSOC");
        CharSocCourant.restore(CHARSOC.save());
        propage(societe);
        return true;
    };

    std::string cleCommentaire = "CHARSOC0" + societe + "0" + "00001000";
    std::string reponse;
    for (;;) {
        EtatCommentaire(cleCommentaire);
        ExecuteWinDev("Ecran,Saisie");
        reponse = ReponseWinDev;
        if (reponse == "NOT") {
            OuvreCommentaire(cleCommentaire, "ENTREPRISE");
            continue;
        }
        // A save that failed keeps the window as typed, for the user to save again.
        if (reponse != "TF0" || EnregistreFiche(enregistre) != IssueEnregistrement::Echec)
            break;
    }

    if (reponse == "TF5")
        SOCIETE.setText(societe::OrigineTaux, "O");
    ExecuteWinDev("FERME");
    // Left without a save, the company's rates are read, not written.
    Lecture_cotisations(reponse != "TF0" && reponse != "TF5");
}
