#include "shell/EcransSalaries.h"

#include "services/dossier/Salaries.h"

#include "platform/text/Nombres.h"
#include "services/tables/Champs.h"

#include "services/ChampsFenetre.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/ControlesSalarie.h"
#include "services/dossier/Conventions.h"
#include "services/dossier/EffectifsEcrits.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/IdentiteClient.h"
#include "services/dossier/NouveauxCodes.h"
#include "services/dossier/PileFenetres.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/BulletinSimulation.h"
#include "studies/EtatRemuneration.h"

#include <optional>

using namespace salaries;

namespace {

const std::string kPileListe = "LST***,";

bool personneCourante()
{
    return !EstVide(CodePersonneCourante);
}

std::string lit(const char* nom, int largeur)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return Gauche(valeur, largeur);
}

// A number field as typed, whole: its value, 0 when blank or no number (the
// save's check refuses it first).
std::string litNombre(const char* nom)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return valeur;
}

double nombre(const std::string& texte)
{
    return nombreSaisi(texte).value_or(0);
}

void titrePersonne()
{
    ExecuteWinDev(CategorieCourante == "0" ? "Windows,TCourant,Le dirigeant non salarié"
                                           : "Windows,TCourant,Le salarié");
}

std::string nomComparable(const std::string& nom)
{
    return MajusculeSansAccent(NettoieChaine(nom, 2));
}

// The persons already entered under the name typed for a new person: the
// user may take one of them. One of another company becomes a new person of
// the open company with that identity; one of the open company is opened.
void rechercheHomonymes()
{
    const std::string nom = CompleteChaine(lit("NOM", 20), 20);
    const std::string sexe = lit("SEXE", 1);
    const std::vector<uint8_t> copie = CLISOC.save();

    HLitRecherche("CLISOC", "NOMCLI", nom);
    if (HEnDehors() || nomComparable(CLISOC.text(clisoc::NOM)) != nomComparable(nom)) {
        CLISOC.restore(copie);
        return;
    }
    ExecuteWinDev("Ouvre,PE_LSTCLI");
    PositionneFenetre();
    for (; !HEnDehors() && nomComparable(CLISOC.text(clisoc::NOM)) == nomComparable(nom); HLitSuivant("CLISOC", "NOMCLI")) {
        const std::vector<uint8_t> societe = SOCIETE.save();
        const std::string code = CLISOC.text(clisoc::CODSOC);
        HLitRecherche("SOCIETE", "CODSOC", CompleteChaine(code, 8));
        const bool trouvee = !HEnDehors() && codeSocieteVerifie(code);
        const std::string nomSociete = trouvee ? NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 2) : "Non trouvée";
        SOCIETE.restore(societe);
        ExecuteWinDev("Table,Ajoute,LSTCLI=" + NettoieChaine(CLISOC.text(clisoc::NOM), 2) + "\t"
                      + NettoieChaine(CLISOC.text(clisoc::PRENOM), 2) + "\t" + nomSociete + "\t" + CLISOC.text(clisoc::CODCLI)
                      + "\t" + code);
    }
    CLISOC.restore(copie);

    for (;;) {
        ExecuteWinDev("Ecran,Saisie");
        const std::string reponse = ReponseWinDev;
        if (reponse == "ESC") {
            ExecuteWinDev("Ferme");
            return;
        }
        if (reponse != "TF0")
            continue;
        ExecuteWinDev("Table,Recupere,CODCLI");
        const std::string personne = TexteRetourWinDev;
        ExecuteWinDev("Table,Recupere,CODSOC");
        const std::string societe = TexteRetourWinDev;
        if (!litPersonne(clePersonne(personne, societe))) {
            CLISOC.restore(copie);
        } else if (NettoieChaine(CLISOC.text(clisoc::CODSOC), 2) != NettoieChaine(CodeSocieteCourante, 2)) {
            CLISOC.setText(clisoc::CODCLI, "");
            CodePersonneCourante.clear();
            CLISOC.setText(clisoc::CODSOC, CodeSocieteCourante);
        } else {
            CodePersonneCourante = CLISOC.text(clisoc::CODCLI);
            CodeSocieteCourante = CLISOC.text(clisoc::CODSOC);
        }
        const std::vector<uint8_t> personneLue = CLISOC.save();
        litSociete();
        CLISOC.restore(personneLue);
        ExecuteWinDev("Ferme");
        AfficheIdentiteClient();
        AfficheRemunerationSalarie();
        ExecuteWinDev("Ecran,Premier,PRENOM");
        (void)sexe;
        return;
    }
}

// The wait of the person window: searches homonyms while a new person's name
// is typed, fills the agreement list on demand.
std::string AttenteSaisieSalarie()
{
    for (;;) {
        ExecuteWinDev("Ecran,Saisie/controle");
        const std::string reponse = ReponseWinDev;
        if (reponse == "*P*") {
            ExecuteWinDev("Ecran,Courant");
            const std::string champ = MajusculeSansAccent(NettoieChaine(ChampCourantWinDev, 3));
            if (champ == "NOM" && !personneCourante())
                rechercheHomonymes();
            else if (champ == "CCN")
                RemplitListeConventionsSaisie();
            continue;
        }
        if (reponse == "XYZ" && CategorieCourante == "0")
            continue;
        return reponse;
    }
}

// What the user typed, back into the buffer (nothing written): the next pass
// shows the buffer again, which would otherwise undo the typing.
void litFenetre()
{
    RecupereIdentiteClient();
    RecupereFicheSalarie();
    RecupereRemunerationSalarie();
}

// The fields the save checks, as typed; a director's card is checked on his
// name and remuneration.
SaisieFicheSalarie saisieFiche()
{
    SaisieFicheSalarie f;
    f.categorie = CategorieCourante;
    f.nom = lit("Nom", 20);
    if (CategorieCourante == "0") {
        f.salaire = litNombre("remune");
        return f;
    }
    f.sexe = NettoieChaine(lit("Sexe", 30), 3);
    f.naissance = NettoieChaine(lit("naiss", 30), 3);
    f.entree = NettoieChaine(lit("Dteent", 30), 3);
    f.salaire = litNombre("salbrut");
    f.enfants = lit("nbenf", 30);
    f.enfantsACharge = lit("nbec", 30);
    f.taux = litNombre("Coeff");
    // Dates out of order blame the one the user changed: the birth date when
    // the entry is as stored.
    if (personneCourante()) {
        const std::vector<uint8_t> fiche = CLISOC.save();
        if (litPersonne(clePersonne(CodePersonneCourante, CodeSocieteCourante)))
            f.naissanceSaisie = NettoieChaine(CLISOC.text(clisoc::DateNaiss), 3) != *f.naissance
                && NettoieChaine(CLISOC.text(clisoc::DateEntreprise), 3) == *f.entree;
        CLISOC.restore(fiche);
    }
    return f;
}

// An employee's salary growth rate beyond what a person means, asked about:
// true when the user keeps it (or it needs no question), false when he goes
// back to the field.
bool tauxEvolutionConfirme()
{
    if (CategorieCourante == "0")
        return true;
    const double taux = nombre(litNombre("Coeff")) / 100;
    if (TauxEvolutionPlausible(taux))
        return true;
    ExecuteWinDev("OUINON," + QuestionTauxEvolution(lit("Nom", 20), lit("PreNom", 20), taux));
    if (ValeurRetourWinDev == 1)
        return true;
    ExecuteWinDev("Ecran,Premier,Coeff");
    return false;
}

// Why the card as typed may not be saved, said to the user; false when it
// may.
bool saisieRefusee()
{
    if (const RefusSalarie refus = RefusFicheSalarie(saisieFiche()); refus.champ != ChampSalarie::Aucun)
        ExecuteWinDev("ERREUR," + refus.message);
    else if (CategorieCourante == "0" && lit("CCI", 2) == "-1")
        ExecuteWinDev("ERREUR,Le régime social est obligatoire.");
    else if (!tauxEvolutionConfirme())
        return true;
    else
        return false;
    return true;
}

// A regime or class exit: writes the buffer's fields `champs` into the
// person's row, the rest of the row as the file holds it (what else was
// typed is written by the save alone). Nothing while the card as typed is
// refused (said to the user: the change is saved with the card); a new
// person is written only by the save.
void modifiePersonne(const std::vector<int>& champs)
{
    if (!personneCourante() || saisieRefusee())
        return;
    const std::vector<uint8_t> saisie = CLISOC.save();
    const bool lue = litPersonne(clePersonne(CodePersonneCourante, CodeSocieteCourante));
    const int32_t numero = HNumEnr();
    CLISOC.restore(saisie);
    // Saved as any card is: a read-only company's change is said not stored.
    if (lue)
        EnregistreFiche([&] {
            HModifieRubriques("CLISOC", numero, champs);
            return true;
        });
}

} // namespace

void ListeSalaries(const std::string& code, const std::string& categorie)
{
    const std::string fenetre = CodeLogiciel == "IFC" ? "LSTSAL_IFC" : "LSTSAL";
    ChoixCourant = Gauche(code, 10);
    CategorieCourante = Gauche(categorie, 1);
    OuvreFenetreListe(fenetre);

    std::string titre;
    if (code == "HC")
        titre = "-- Les cadres --";
    else if (code == "H36")
        titre = "-- Les articles 36 --";
    else if (code == "HNC")
        titre = "-- Les non cadres --";

    std::string reponse;
    do {
        if (PileFenetres == kPileListe)
            SelectionDirigeants(code, titre, reponse);
        if (reponse == "NEW") {
            CodePersonneCourante.clear();
            Saisie_Salarie(reponse);
        } else if (reponse == "UPD" || PileFenetres != kPileListe) {
            Saisie_Salarie(reponse);
        } else if (reponse == "DLT") {
            Annule_Salarie();
        }
    } while (reponse != "ESC" && PileFenetres == kPileListe);
    FermeFenetreListe();
}

void Saisie_Salarie(std::string& reponse)
{
    OuvreFenetrePile(CodeLogiciel == "IFC" ? "IFC_SALARIE_IFC" : "SALARIE", "CLIFIC");
    AfficheImageDistributeur();
    AfficheImageEditeur();
    titrePersonne();

    litSociete();
    if (!litPersonne(clePersonne(CodePersonneCourante, CodeSocieteCourante)))
        CodePersonneCourante.clear();

    if (CategorieCourante == "0") {
        for (const char* champ : {"REMUNE", "FACTURE", "Libelle18", "CCi"})
            ExecuteWinDev(std::string("Ecran,Selection,+,") + champ);
        AfficheChamp("CCI", CLISOC.text(clisoc::Regime));
        afficheClasses(CLISOC.text(clisoc::Regime));
    } else {
        for (const char* champ : {"SALBRUT", "COEFF", "LIBELLE13", "LIBELLE14"})
            ExecuteWinDev(std::string("Ecran,Selection,+,") + champ);
        if (CategorieCourante == "1")
            for (const char* champ : {"Libelle11", "Libelle12,", "Dirigeant", "Libelle_1", "Qualif1"})
                ExecuteWinDev(std::string("Ecran,Selection,+,") + champ);
        else if (CategorieCourante == "3")
            for (const char* champ : {"Libelle_1", "Qualif3"})
                ExecuteWinDev(std::string("Ecran,Selection,+,") + champ);
    }
    for (const char* champ : {"Dirigeant", "QUALIF1", "QUALIF3"})
        AfficheChamp(champ, "2");

    bool fin = false;
    do {
        if (personneCourante()) {
            AfficheIdentiteClient();
            AfficheRemunerationSalarie();
            AfficheChamp("AEXP", CLISOC.text(clisoc::Aexp) == "O" ? "O" : "N");
        }
        AfficheRemunerationSalarie();
        AfficheFicheSalarie();
        reponse = AttenteSaisieSalarie();

        if (reponse == "REG") {
            CLISOC.setText(clisoc::Regime, lit("CCI", 1));
            CLISOC.setText(clisoc::MARQUE, "E");
            modifiePersonne({clisoc::Regime, clisoc::MARQUE});
            afficheClasses(CLISOC.text(clisoc::Regime));
            litFenetre();
        } else if (reponse == "REH" || reponse == "REB") {
            CLISOC.setInteger(clisoc::Classe, static_cast<int16_t>(ChaineEnEntier(NettoieChaine(lit(reponse == "REH" ? "COTPREV" : "COTCNBF", 30), 3))));
            CLISOC.setText(clisoc::MARQUE, "E");
            modifiePersonne({clisoc::Classe, clisoc::MARQUE});
            litFenetre();
        } else if (reponse == "EXP") {
            litFenetre();
        }

        bool refuse = false;
        bool nouvelleEnregistree = false;
        if (reponse == "TF0" || reponse == "REM" || reponse == "XYZ") {
            if (saisieRefusee()) {
                refuse = true;
                litFenetre();
            } else {
                const bool nouvelle = !personneCourante();
                if (nouvelle) {
                    CLISOC.clear();
                    std::string cle;
                    NouveauCodeClient(CodeSocieteCourante, cle);
                    CodePersonneCourante = Gauche(cle, 9);
                    CLISOC.setText(clisoc::CODCLI, CodePersonneCourante);
                    CLISOC.setText(clisoc::CODSOC, CodeSocieteCourante);
                }
                CLISOC.setText(clisoc::Aexp, lit("AEXP", 1) == "O" ? "O" : "N");
                RecupereIdentiteClient();
                RecupereRemunerationSalarie();
                RecupereFicheSalarie();
                CLISOC.setText(clisoc::MARQUE, "E");
                if (nouvelle && EstVide(CLISOC.text(clisoc::CleSimulation)))
                    CLISOC.setText(clisoc::CleSimulation, CleSimulation());
                // The person and the headcount of its company land together.
                std::optional<EffectifsEcrits> recompte;
                const IssueEnregistrement issue = EnregistreFiche([&] {
                    recompte.reset();
                    std::optional<std::string> naissanceLue;
                    if (nouvelle) {
                        HAjoute("CLISOC");
                        if (hfLastWriteStatus() != HFWriteStatus::Done)
                            return false;
                        const std::vector<uint8_t> personne = CLISOC.save();
                        AjusteEffectifs(1, CLISOC, "Saisie_Salarie");
                        CLISOC.restore(personne);
                    } else {
                        // A failed attempt rolled back has left no current
                        // row: the row again, under the card as typed. A
                        // birth date corrected moves the person's band; an
                        // entry date, a category or « Dirigeant » corrected
                        // may move him in or out of the headcount's date:
                        // the headcounts are counted again.
                        const std::vector<uint8_t> fiche = CLISOC.save();
                        const bool lue = litPersonne(clePersonne(CodePersonneCourante, CodeSocieteCourante));
                        const std::string naissance = CLISOC.text(clisoc::DateNaiss);
                        const auto place = [] {
                            return CLISOC.text(clisoc::DateEntreprise) + "|" + CLISOC.text(clisoc::CATEGORIE) + "|"
                                + CLISOC.text(clisoc::Dirigeant);
                        };
                        const std::string placeLue = place();
                        CLISOC.restore(fiche);
                        if (lue && placeLue != place()) {
                            recompte.emplace();
                            RetientEffectifsSaisis(*recompte);
                            recompte->societes.insert(CodeSocieteCourante);
                        } else if (lue) {
                            naissanceLue = naissance;
                        }
                    }
                    HModifie("CLISOC");
                    if (naissanceLue)
                        ChangeNaissanceEffectifs(CategorieCourante, *naissanceLue, CLISOC.text(clisoc::DateNaiss),
                                                 "Saisie_Salarie");
                    return !recompte || LectureSeule || RecompteEffectifs(*recompte);
                });
                if (issue == IssueEnregistrement::Echec) {
                    // Nothing landed: the window stays as typed, for the
                    // user to save again; a new person is still new.
                    refuse = true;
                    if (nouvelle)
                        CodePersonneCourante.clear();
                } else {
                    nouvelleEnregistree = nouvelle;
                }
            }
        }
        if (!refuse && reponse == "XYZ")
            SaisieConjoint(clePersonne(CodePersonneCourante, CodeSocieteCourante));
        if (!refuse && reponse == "REM") {
            // A director's remuneration screen; an employee's payslip of his
            // category, from the figures just saved.
            if (CategorieCourante == "0") {
                EcranEtatRemuneration(EtatSimule ? 1 : 0, nombre(litNombre("remune")));
            } else {
                std::string bulletin;
                SimulationBulletin("9", bulletin);
            }
            if (!litPersonne(clePersonne(CodePersonneCourante, CodeSocieteCourante)))
                CodePersonneCourante.clear();
        }

        const bool attendEncore = reponse == "REM" || reponse == "REG" || reponse == "REH" || reponse == "REB"
            || reponse == "EXP" || refuse;
        // After the spouse window, left by either of its buttons, the
        // person window waits again.
        fin = reponse != "XYZ" && (!attendEncore || nouvelleEnregistree);
    } while (!fin);

    FermeFenetrePile("CLIFIC", reponse);
}
