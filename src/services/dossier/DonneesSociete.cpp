#include "services/dossier/DonneesSociete.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/dossier/VerrouSociete.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace {

// A table of company rows: searched by `cle` from the company code, its
// company code in field `champSociete`.
struct TableSociete {
    const char* table;
    const char* cle;
    int champSociete;
};

// A table of person rows: searched by `cle` from person code + company code.
struct TablePersonne {
    const char* table;
    const char* cle;
    int champSociete;
};

// Company tables, in deletion order (the company's persons and the company
// record come after them).
const TableSociete kTablesSociete[] = {
    {"FINANCES", "CODCLEF17", 1},
    {"RESULTAT", "CODCLEF17", 1},
    {"DIVSOC", "CODSOC", 1},
    {"EVASOC", "CLEEVA", 1},
    {"RETSURCO", "SOCCLIRUBR", 15},
    {"PRODUITS", "SOCPROD", 2},
    {"CREDBAIL", "CODDETTE", 1},
    {"CHARSOC", "CODCHAR", 1},
    {"PREVSOC", "CODPREV", 1},
    {"PARTICIP", "CODSOCCLI", 16},
};

const TablePersonne kTablesPersonne[] = {
    {"RETCOSAL", "CODCLISOCRET", 9},
    {"PROFCLI", "CODCLISOCPROF", 47},
    {"PERIOCLI", "CODCLISOCPER", 10},
    {"SALCLI", "CODCLISOCSAL", 10},
    {"AUXILMED", "CODCLISOCAUX", 9},
};

std::string sansBlancsFinaux(const std::string& texte)
{
    return NettoieChaine(texte, 2);
}

bool memeCode(const std::string& a, const std::string& b)
{
    return sansBlancsFinaux(a) == sansBlancsFinaux(b);
}

std::string codeSociete(const std::string& code)
{
    return CompleteChaine(sansBlancsFinaux(code), 8);
}

std::string clePersonne(const std::string& personne, const std::string& societe)
{
    return CompleteChaine(sansBlancsFinaux(personne), 9) + codeSociete(societe);
}

using Condition = std::function<bool(const RecordBuffer&)>;

// Walks `table` by `cle` from `valeur` while `tant` holds and deletes the rows
// for which `supprimer` holds.
void supprimeLignes(const char* table, const char* cle, const std::string& valeur, const Condition& tant,
                    const Condition& supprimer)
{
    const RecordBuffer& b = *recordBuffer(table);
    for (HLitRecherche(table, cle, valeur); !HEnDehors() && tant(b); HLitSuivant(table, cle))
        if (supprimer(b))
            HSupprime(table);
}

void supprimePersonne(const std::string& personne, const std::string& societe)
{
    const std::string cle = clePersonne(personne, societe);
    for (const TablePersonne& t : kTablesPersonne) {
        const int champ = t.champSociete;
        const auto deLaPersonne = [&](const RecordBuffer& b) {
            return memeCode(b.text(1), personne) && memeCode(b.text(champ), societe);
        };
        supprimeLignes(t.table, t.cle, cle, deLaPersonne, deLaPersonne);
    }
    // Incomes are keyed by person only; the company code sits in CODSOC.
    supprimeLignes(
        "REVENUS", "CODCLEF", CompleteChaine(sansBlancsFinaux(personne), 9),
        [&](const RecordBuffer& b) { return memeCode(b.text(revenus::CODCLI), personne); },
        [&](const RecordBuffer& b) { return memeCode(b.text(revenus::CODSOC), societe); });
}

} // namespace

void SupprimeDonneesSociete()
{
    LectureSeule = false;
    const std::string code = codeSociete(CodeSocieteCourante);
    // All the rows go, or none: a failure or a crash keeps the whole company.
    TransactionHF unite;
    for (const TableSociete& t : kTablesSociete) {
        const int champ = t.champSociete;
        const auto deLaSociete = [&](const RecordBuffer& b) { return memeCode(b.text(champ), code); };
        supprimeLignes(t.table, t.cle, code, deLaSociete, deLaSociete);
    }
    // Comments: those owned by the company or its persons (key starting with
    // the company code) and those of its rates ("CHARSOC", a category, then
    // the company code).
    for (HLitPremier("COMMENTE", "CODCOM"); !HEnDehors(); HLitSuivant("COMMENTE", "CODCOM")) {
        const bool duTaux = Gauche(COMMENTE.text(commente::Proprietaire), 7) == "CHARSOC" && Gauche(COMMENTE.text(commente::SuiteProprietaire), 8) == code;
        if (COMMENTE.text(commente::Proprietaire) == code || duTaux)
            HSupprime("COMMENTE");
    }

    // Persons, each after its own rows.
    for (HLitRecherche("CLISOC", "CODSOC", code); !HEnDehors() && memeCode(CLISOC.text(clisoc::CODSOC), code);
         HLitSuivant("CLISOC", "CODSOC")) {
        const std::string personne = CLISOC.text(clisoc::CODCLI);
        supprimePersonne(personne, code);
        HSupprime("CLISOC");
    }

    HLitRecherche("SOCIETE", "CODSOC", code);
    if (!HEnDehors() && SOCIETE.keyText(1) == code)
        HSupprime("SOCIETE");

    const auto deLaSociete = [&](const RecordBuffer& b) { return memeCode(b.text(blocages::CODSOC), code); };
    supprimeLignes("BLOCAGES", "CODSOC", code, deLaSociete, deLaSociete);
    unite.valide();
    if (SocieteBloquee() == code)
        LibereVerrouSociete();
}
