#include "services/dossier/Salaries.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/IdentiteClient.h"
#include "services/dossier/EffectifsTapes.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

using namespace salaries;

namespace {

// The tables whose rows are keyed by a person and a company, with the search
// key, whether the key starts with the company, and the fields holding the
// person code and the company code.
struct TablePersonne {
    const char* table;
    const char* cle;
    bool societeDabord;
    int champPersonne;
    int champSociete;
};
constexpr TablePersonne kTablesPersonne[] = {
    {"RETSURCO", "SOCCLIRUBR", true, 1, 15},
    {"RETCOSAL", "CODCLISOCRET", false, 1, 9},
    {"PROFCLI", "CODCLISOCPROF", false, 1, 47},
    {"PERIOCLI", "CODCLISOCPER", false, 1, 10},
    {"SALCLI", "CODCLISOCSAL", false, 1, 10},
    {"AUXILMED", "CODCLISOCAUX", false, 1, 9},
    {"PARTICIP", "CODSOCCLI", true, 1, 16},
};

bool memeCode(const std::string& a, const std::string& b)
{
    return NettoieChaine(a, 2) == NettoieChaine(b, 2);
}

// Deletes every row of the person in the table. Each pass searches again from
// the key, so a refused delete (read-only company) ends the walk.
void supprimeLignes(const TablePersonne& t, const std::string& personne, const std::string& societe)
{
    RecordBuffer* tampon = recordBuffer(t.table);
    if (!tampon)
        return;
    const std::string valeur = t.societeDabord ? CompleteChaine(societe, 8) + CompleteChaine(personne, 9)
                                               : CompleteChaine(personne, 9) + CompleteChaine(societe, 8);
    for (;;) {
        HLitRecherche(t.table, t.cle, valeur);
        if (HEnDehors() || !memeCode(tampon->text(t.champPersonne), personne)
            || !memeCode(tampon->text(t.champSociete), societe))
            return;
        HSupprime(t.table);
        if (hfLastWriteStatus() != HFWriteStatus::Done)
            return;
    }
}

// Incomes are keyed by the person alone; the company sits in field 14, so the
// person's rows of other companies stay.
void supprimeRevenus(const std::string& personne, const std::string& societe)
{
    const std::string valeur = CompleteChaine(NettoieChaine(personne, 2), 9);
    HLitRecherche("REVENUS", "CODCLEF", valeur);
    while (!HEnDehors() && memeCode(REVENUS.text(revenus::CODCLI), personne)) {
        if (memeCode(REVENUS.text(revenus::CODSOC), societe)) {
            HSupprime("REVENUS");
            if (hfLastWriteStatus() != HFWriteStatus::Done)
                return;
        }
        HLitSuivant("REVENUS", "CODCLEF");
    }
}

} // namespace

bool SupprimeSalarie(const std::string& code, const std::string& codeSociete)
{
    // The headcount and the person's rows change together.
    TransactionHF unite;
    SuppressionsEffectifs lot(codeSociete);
    if (!SupprimeSalarie(code, codeSociete, [&lot](const RecordBuffer& personne) { lot.ajoute(personne); }))
        return false;
    lot.applique("Annule_Salarie");
    return unite.valide();
}

bool SupprimeSalarie(const std::string& code, const std::string& codeSociete,
                     const std::function<void(const RecordBuffer&)>& note)
{
    const std::string cle = clePersonne(code, codeSociete);
    if (EstVide(code) || !litPersonne(cle))
        return false;
    TransactionHF unite;
    note(CLISOC);
    for (const TablePersonne& t : kTablesPersonne)
        supprimeLignes(t, code, codeSociete);
    supprimeRevenus(code, codeSociete);
    if (litPersonne(cle))
        HSupprime("CLISOC");
    return unite.valide();
}

void Annule_Salarie(const std::string& personne, const std::string& societe)
{
    const std::string personneGardee = CodePersonneCourante;
    const std::string societeGardee = CodeSocieteCourante;
    if (!personne.empty())
        CodePersonneCourante = personne;
    if (!societe.empty())
        CodeSocieteCourante = societe;

    const std::string cle = clePersonne(CodePersonneCourante, CodeSocieteCourante);
    if (!EstVide(CodePersonneCourante) && litPersonne(cle)) {
        ExecuteWinDev("OUVRE,SALARIE");
        PositionneFenetre();
        const std::string categorie = CLISOC.text(clisoc::CATEGORIE);
        ExecuteWinDev(categorie == "0" ? "Windows,TCourant,Le dirigeant non salarié"
                                       : "Windows,TCourant,Le salarié");
        AfficheIdentiteClient();
        AfficheRemunerationSalarie();
        AfficheFicheSalarie();
        QuestionQuiGarde("Confirmez-vous la suppression ?", "OuiNon");
        if (ValeurRetourWinDev == 1) {
            // As any save: a failure, or a read-only company, is said once.
            const std::string code = CLISOC.text(clisoc::CODCLI);
            const std::string codeSociete = CLISOC.text(clisoc::CODSOC);
            EnregistreFiche([&] { return SupprimeSalarie(code, codeSociete); });
        }
        ExecuteWinDev("Ferme");
    }

    CodePersonneCourante = personneGardee;
    CodeSocieteCourante = societeGardee;
}
