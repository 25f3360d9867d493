#include "services/dossier/DonneesSociete.h"

#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/VerrouSociete.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace {

// A table of company rows: searched by `cle` from the company code, its
// company code in field `champSociete`; `champPersonne` > 0 names its person
// code field.
struct TableSociete {
    const char* table;
    const char* cle;
    int champSociete;
    int champPersonne = 0;
};

// A table of person rows: searched by `cle` from person code + company code.
struct TablePersonne {
    const char* table;
    const char* cle;
    int champSociete;
    int champEtat; // one-character state, "E" on a copied row
};

// Company tables, in deletion order (the company's persons and the company
// record come after them).
const TableSociete kTablesSociete[] = {
    {"FINANCES", "CODCLEF17", 1},
    {"RESULTAT", "CODCLEF17", 1},
    {"DIVSOC", "CODSOC", 1},
    {"EVASOC", "CLEEVA", 1},
    {"RETSURCO", "SOCCLIRUBR", 15, 1},
    {"PRODUITS", "SOCPROD", 2, 3},
    {"CREDBAIL", "CODDETTE", 1},
    {"CHARSOC", "CODCHAR", 1},
    {"PREVSOC", "CODPREV", 1},
    {"PARTICIP", "CODSOCCLI", 16, 1},
};

const TablePersonne kTablesPersonne[] = {
    {"RETCOSAL", "CODCLISOCRET", 9, 6},
    {"PROFCLI", "CODCLISOCPROF", 47, 43},
    {"PERIOCLI", "CODCLISOCPER", 10, 7},
    {"SALCLI", "CODCLISOCSAL", 10, 7},
    {"AUXILMED", "CODCLISOCAUX", 9, 7},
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

// The rows met by the same walk, kept whole.
std::vector<std::vector<uint8_t>> litLignes(const char* table, const char* cle, const std::string& valeur,
                                            const Condition& tant)
{
    std::vector<std::vector<uint8_t>> lignes;
    const RecordBuffer& b = *recordBuffer(table);
    for (HLitRecherche(table, cle, valeur); !HEnDehors() && tant(b); HLitSuivant(table, cle))
        lignes.push_back(b.save());
    return lignes;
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
    // Incomes are keyed by person only; the company code sits in field 14.
    supprimeLignes(
        "REVENUS", "CODCLEF", CompleteChaine(sansBlancsFinaux(personne), 9),
        [&](const RecordBuffer& b) { return memeCode(b.text(1), personne); },
        [&](const RecordBuffer& b) { return memeCode(b.text(14), societe); });
}

// A person code of the copy: the adviser number of the target company, then
// the person's number and suffix.
std::string personneCopiee(const std::string& personne, const std::string& cible)
{
    if (sansBlancsFinaux(personne).empty())
        return personne;
    return Gauche(cible, 2) + Milieu(CompleteChaine(personne, 9), 3, 7);
}

void ajoute(const char* table)
{
    HAjoute(table);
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
        const bool duTaux = Gauche(COMMENTE.text(1), 7) == "CHARSOC" && Gauche(COMMENTE.text(2), 8) == code;
        if (COMMENTE.text(1) == code || duTaux)
            HSupprime("COMMENTE");
    }

    // Persons, each after its own rows.
    for (HLitRecherche("CLISOC", "CODSOC", code); !HEnDehors() && memeCode(CLISOC.text(2), code);
         HLitSuivant("CLISOC", "CODSOC")) {
        const std::string personne = CLISOC.text(1);
        supprimePersonne(personne, code);
        HSupprime("CLISOC");
    }

    HLitRecherche("SOCIETE", "CODSOC", code);
    if (!HEnDehors() && SOCIETE.keyText(1) == code)
        HSupprime("SOCIETE");

    const auto deLaSociete = [&](const RecordBuffer& b) { return memeCode(b.text(1), code); };
    supprimeLignes("BLOCAGES", "CODSOC", code, deLaSociete, deLaSociete);
    unite.valide();
    if (SocieteBloquee() == code)
        LibereVerrouSociete();
}

bool CopieDonneesSociete(const std::string& sourceDonnee, const std::string& cibleDonnee)
{
    const std::string source = codeSociete(sourceDonnee);
    const std::string cible = codeSociete(cibleDonnee);
    HLitRecherche("SOCIETE", "CODSOC", source);
    if (HEnDehors() || SOCIETE.keyText(1) != source)
        return false;
    TransactionHF unite;
    SOCIETE.setText(1, Gauche(cible, 2));
    SOCIETE.setText(2, Milieu(cible, 3, 6));
    if (SupprimeEspaces(SOCIETE.text(85)).empty())
        SOCIETE.setText(85, CleSimulation());
    SOCIETE.setText(87, Horodatage());
    SOCIETE.setText(70, "E");
    ajoute("SOCIETE");
    if (hfLastWriteStatus() != HFWriteStatus::Done)
        return false;

    for (const TableSociete& t : kTablesSociete) {
        if (std::string(t.table) == "PARTICIP")
            continue; // not part of a dossier
        const int champ = t.champSociete;
        const auto lignes = litLignes(t.table, t.cle, source,
                                      [&](const RecordBuffer& b) { return memeCode(b.text(champ), source); });
        RecordBuffer& b = *recordBuffer(t.table);
        for (const auto& ligne : lignes) {
            b.restore(ligne);
            b.setText(t.champSociete, cible);
            if (t.champPersonne)
                b.setText(t.champPersonne, personneCopiee(b.text(t.champPersonne), cible));
            ajoute(t.table);
        }
    }

    const auto personnes = litLignes("CLISOC", "CODSOC", source,
                                     [&](const RecordBuffer& b) { return memeCode(b.text(2), source); });
    for (const auto& ligne : personnes) {
        CLISOC.restore(ligne);
        const std::string personne = CLISOC.text(1);
        for (const TablePersonne& t : kTablesPersonne) {
            const int champ = t.champSociete;
            const auto lignesPersonne = litLignes(t.table, t.cle, clePersonne(personne, source), [&](const RecordBuffer& b) {
                return memeCode(b.text(1), personne) && memeCode(b.text(champ), source);
            });
            RecordBuffer& b = *recordBuffer(t.table);
            for (const auto& l : lignesPersonne) {
                b.restore(l);
                b.setText(1, personneCopiee(personne, cible));
                b.setText(t.champSociete, cible);
                b.setText(t.champEtat, "E");
                ajoute(t.table);
            }
        }
        CLISOC.restore(ligne);
        CLISOC.setText(1, personneCopiee(personne, cible));
        CLISOC.setText(2, cible);
        if (SupprimeEspaces(CLISOC.text(81)).empty())
            CLISOC.setText(81, CleSimulation());
        CLISOC.setText(27, "E");
        ajoute("CLISOC");
    }
    return unite.valide();
}

std::vector<LigneSociete> LitLignesSociete(const std::string& codeDonne)
{
    std::vector<LigneSociete> resultat;
    const std::string code = codeSociete(codeDonne);
    HLitRecherche("SOCIETE", "CODSOC", code);
    if (sansBlancsFinaux(code).empty() || HEnDehors() || SOCIETE.keyText(1) != code)
        return resultat;
    resultat.push_back({"SOCIETE", SOCIETE.save()});
    const auto garde = [&](const char* table, std::vector<std::vector<uint8_t>> lignes) {
        for (auto& l : lignes)
            resultat.push_back({table, std::move(l)});
    };
    for (const TableSociete& t : kTablesSociete) {
        if (std::string(t.table) == "PARTICIP")
            continue; // not part of a dossier
        const int champ = t.champSociete;
        garde(t.table, litLignes(t.table, t.cle, code, [&](const RecordBuffer& b) { return memeCode(b.text(champ), code); }));
    }
    for (HLitPremier("COMMENTE", "CODCOM"); !HEnDehors(); HLitSuivant("COMMENTE", "CODCOM")) {
        const bool duTaux = Gauche(COMMENTE.text(1), 7) == "CHARSOC" && Gauche(COMMENTE.text(2), 8) == code;
        if (COMMENTE.text(1) == code || duTaux)
            resultat.push_back({"COMMENTE", COMMENTE.save()});
    }
    const auto personnes =
        litLignes("CLISOC", "CODSOC", code, [&](const RecordBuffer& b) { return memeCode(b.text(2), code); });
    for (const auto& ligne : personnes) {
        CLISOC.restore(ligne);
        const std::string personne = CLISOC.text(1);
        resultat.push_back({"CLISOC", ligne});
        for (const TablePersonne& t : kTablesPersonne) {
            const int champ = t.champSociete;
            garde(t.table, litLignes(t.table, t.cle, clePersonne(personne, code), [&](const RecordBuffer& b) {
                      return memeCode(b.text(1), personne) && memeCode(b.text(champ), code);
                  }));
        }
        std::vector<std::vector<uint8_t>> revenus;
        for (const auto& l : litLignes("REVENUS", "CODCLEF", CompleteChaine(sansBlancsFinaux(personne), 9),
                                       [&](const RecordBuffer& b) { return memeCode(b.text(1), personne); })) {
            REVENUS.restore(l);
            if (memeCode(REVENUS.text(14), code))
                revenus.push_back(l);
        }
        garde("REVENUS", std::move(revenus));
    }
    return resultat;
}

bool AjouteLignesSociete(const std::vector<LigneSociete>& lignes)
{
    for (const LigneSociete& l : lignes) {
        RecordBuffer* b = recordBuffer(l.table);
        if (!b)
            return false;
        b->restore(l.octets);
        HAjoute(l.table);
        if (hfLastWriteStatus() != HFWriteStatus::Done)
            return false;
    }
    return true;
}
