#include "ifc/OptionsIFC.h"

#include "ifc/ControleOptionsIFC.h"
#include "ifc/IndemniteDepart.h"
#include "services/BoiteMessage.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/dossier/SocieteVerifiee.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void litSociete()
{
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
}

// Puts the normalised choice and ages into the SOCIETE buffer.
void normalise()
{
    const OptionDepartIFC o = OptionDepartSocieteIFC();
    SOCIETE.setText(societe::ChoixDepartIFC, o.choix);
    SOCIETE.setInteger(societe::AGEIFC, o.age1, societe::AGEIFC1);
    SOCIETE.setInteger(societe::AGEIFC, o.age2, societe::AGEIFC2);
}

std::string texteTaux(double taux)
{
    return ReelEnChaine(1, 2, taux * 100);
}

std::string champ(const std::string& nom)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return valeur;
}

// A person's ages to write: its record and the two ages.
struct NouveauxAges {
    int32_t numero = 0;
    int16_t volontaire = 0;
    int16_t miseRetraite = 0;
};

// The fields of a person that its new ages follow (with the walk's keys).
std::vector<int> rubriquesAges()
{
    return {clisoc::CODSOC, clisoc::CODCLI, clisoc::IFCMANUEL, clisoc::DateNaiss, clisoc::AnneesAnterieures,
            clisoc::DateEntreprise, clisoc::AgeDepartVolontaire, clisoc::AgeMiseRetraite};
}

// The persons' new ages: false when a write failed (the engine has said why).
// The company is walked first, without a write, reading the fields the ages
// follow only; then each person whose ages change gets them and the change
// marker, and only those fields are written: the person's other columns are
// left as they are. The buffer ends as a walk of whole records leaves it.
bool recalculePersonnes(const OptionDepartIFC& option)
{
    const std::string societe = NettoieChaine(CodeSocieteCourante, 2);
    std::vector<NouveauxAges> changes;
    const bool lu = HParcourtRubriquesPuisPositionne("CLISOC", "CODSOC", societe, rubriquesAges(), [&](int32_t numero) {
        if (CLISOC.text(clisoc::CODSOC) != societe)
            return false;
        if (CLISOC.text(clisoc::IFCMANUEL) == "O")
            return true;
        const AgesDepartIFC ages
            = AgesSelonOptionIFC(option, CLISOC.text(clisoc::DateNaiss),
                                 CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbCotisee), CLISOC.text(clisoc::DateEntreprise));
        if (CLISOC.integer(clisoc::AgeDepartVolontaire) != ages.volontaire || CLISOC.integer(clisoc::AgeMiseRetraite) != ages.miseRetraite)
            changes.push_back({numero, ages.volontaire, ages.miseRetraite});
        return true;
    });
    if (!lu)
        return false;
    if (changes.empty())
        return true;
    const std::vector<uint8_t> finDeParcours = CLISOC.save();
    const std::vector<int> champs{clisoc::AgeDepartVolontaire, clisoc::AgeMiseRetraite, clisoc::MARQUE};
    bool ok = true;
    for (const NouveauxAges& n : changes) {
        CLISOC.setInteger(clisoc::AgeDepartVolontaire, n.volontaire);
        CLISOC.setInteger(clisoc::AgeMiseRetraite, n.miseRetraite);
        CLISOC.setText(clisoc::MARQUE, "E");
        HModifieRubriques("CLISOC", n.numero, champs);
        if (hfLastWriteStatus() == HFWriteStatus::Failed) {
            ok = false;
            break;
        }
    }
    CLISOC.restore(finDeParcours);
    return ok;
}

// What the persons' ages follow: the company, its options, the working date
// (the full-pension ages depend on it).
std::string cleOptions(const OptionDepartIFC& o)
{
    return CodeSocieteCourante + '\x1F' + o.choix + '\x1F' + std::to_string(o.age1) + '\x1F' + std::to_string(o.age2) + '\x1F' + DateDuJour(0);
}

} // namespace

void Options_generales(std::string& reponse, SuiviOptionsIFC* suivi)
{
    ExecuteWinDev(CodeLogiciel == "IFC" ? "OUVRE,IFC_OPT_IFC" : "Ouvre,IFC_OPT");
    AfficheImageDistributeur();
    AfficheImageEditeur();
    PositionneFenetre();

    litSociete();
    normalise();
    const std::string tauxAffiche = texteTaux(SOCIETE.real(societe::ACTU));
    AfficheChamp("SELECT1", SOCIETE.text(societe::ChoixDepartIFC));
    AfficheChamp("AGEIFC1", EntierEnTexte(SOCIETE.integer(societe::AGEIFC, societe::AGEIFC1)));
    AfficheChamp("AGEIFC2", EntierEnTexte(SOCIETE.integer(societe::AGEIFC, societe::AGEIFC2)));
    AfficheChamp("ACTU", tauxAffiche);
    const std::vector<std::string> champsOptions{"SELECT1", "AGEIFC1", "AGEIFC2", "ACTU"};
    const auto textes = [&] {
        std::vector<std::string> t;
        for (const std::string& nom : champsOptions)
            t.push_back(NettoieChaine(champ(nom), 3));
        return t;
    };
    const std::vector<std::string> affiches = textes();

    // An age the choice uses outside its range is refused, and a save that
    // failed is said: the window keeps what was typed.
    for (;;) {
        ExecuteWinDev("Ecran,Saisie");
        reponse = Gauche(ReponseWinDev, 3);
        if (reponse == "ESC")
            break;
        // Nothing typed on a read-only company: nothing to store, nothing to say.
        if (LectureSeule && textes() == affiches)
            break;
        if (const std::string refus = RefusOptionsIFC(champ("SELECT1"), champ("AGEIFC1"), champ("AGEIFC2")); !refus.empty()) {
            ExecuteWinDev("ERREUR," + refus);
            continue;
        }
        const std::string choix = champ("SELECT1");
        const int32_t numero = ChaineEnEntier(choix);
        const int32_t age2 = numero == 2 ? ChaineEnEntier(champ("AGEIFC2")) : 0;
        const int32_t age1 = numero == 4 ? ChaineEnEntier(champ("AGEIFC1")) : 0;
        const std::string taux = champ("ACTU");

        const IssueEnregistrement issue = EnregistreFiche([&] {
            litSociete();
            // The rate shown is rounded to 0.01 %: an untouched field keeps the
            // stored rate.
            if (NettoieChaine(taux, 3) != NettoieChaine(tauxAffiche, 3))
                SOCIETE.setReal(societe::ACTU, ChaineEnReel(taux) / 100);
            SOCIETE.setText(societe::ChoixDepartIFC, Gauche(choix, 1));
            SOCIETE.setInteger(societe::AGEIFC, static_cast<int16_t>(age1), societe::AGEIFC1);
            SOCIETE.setInteger(societe::AGEIFC, static_cast<int16_t>(age2), societe::AGEIFC2);
            SOCIETE.setText(societe::ETATFICHE, "E");
            return ModifieSocieteVerifiee("Options_generales");
        });
        if (issue == IssueEnregistrement::Echec)
            continue;
        if (issue == IssueEnregistrement::Ecrit) {
            if (suivi)
                *suivi = SuiviOptionsIFC();
            RecalculeAgesApres("Les options sont enregistrées", suivi);
        }
        break;
    }
    ExecuteWinDev("Ferme");
}

bool RecalculeAgesApres(const std::string& enregistre, SuiviOptionsIFC* suivi)
{
    const EchecsEcritureHF echecs;
    const bool fait = Recalcule_Options_generales(suivi);
    if (const EchecEcritureHF* echec = echecs.premier()) {
        std::string message = (enregistre.empty() ? "Les" : enregistre + ", mais les")
            + " âges de départ des salariés n'ont pas pu être recalculés dans le dossier de données « " + echec->dossier
            + " »" + (echec->cause.empty() ? "" : " : " + echec->cause)
            + ". Ils le seront au prochain calcul des indemnités.";
        if (echec->sansPlace)
            message += " Libérez de la place sur ce disque.";
        BoiteMessage("Erreur", message, BoutonsOk);
    }
    return fait;
}

bool Recalcule_Options_generales(SuiviOptionsIFC* suivi)
{
    TransactionHF transaction;
    litSociete();
    normalise();
    const OptionDepartIFC option = OptionDepartSocieteIFC();
    const std::string cle = cleOptions(option);
    if (suivi && suivi->aJour(cle))
        return true;
    if (!ModifieSocieteVerifiee("Recalcule_Options_generales"))
        // A read-only company keeps its ages: nothing failed, its unit ends
        // as it is. A corrupt SOCIETE row has closed the company.
        return !CodeSocieteCourante.empty() && hfLastWriteStatus() == HFWriteStatus::SkippedReadOnly
            && transaction.valide();
    if (!recalculePersonnes(option) || !transaction.valide())
        return false;
    if (suivi)
        suivi->retient(cle, HMarqueRubriques("CLISOC", rubriquesAges()));
    return true;
}
