#include "services/DonneesReference.h"

#include "platform/process/Ressources.h"
#include "platform/text/Encodage.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <map>
#include <span>

namespace {

// The state field of each reference table: "E" on every row the system writes.
int champEtat(const std::string& table)
{
    static const std::map<std::string, int> champs = {{"MORTALIT", 5}, {"PLAFSECU", 7}, {"IFC", 11}, {"CCN", 5}, {"ANNEXE", 5}, {"CAISSRET", 6}, {"BARIMPOT", 7}, {"PARAM", 27}, {"MESSAGES", 3}, {"PROFES", 10}, {"OPTIMP", 6}};
    const auto it = champs.find(table);
    return it == champs.end() ? 0 : it->second;
}

// The user's agreements, coded from "10000", join the standard file at
// start-up; only the codes below are shipped rows.
bool estLigneStandard(const std::string& table, const RecordBuffer& b)
{
    return table != "CCN" || b.text(ccn::CCN) < "10000";
}

// Tables that get the shipped rows they lack: the code lists and the study's
// print options grow with the program, and a folder made by an earlier
// version holds the older ones.
bool completeeParCle(const std::string& table)
{
    return table == "ANNEXE" || table == "OPTIMP";
}

// The value of the first search key of the row in the buffer: its first key
// text, as the record hook builds it, or the field the key searches on.
std::string premiereCle(const RecordBuffer& b)
{
    std::string cle;
    const TableLayout& t = b.layout();
    if (t.keyTexts.empty())
        return t.searchKeys.empty() || t.searchKeys.front().field == 0 ? cle : b.text(t.searchKeys.front().field);
    for (const KeyComponent& k : t.keyTexts.front()) {
        std::string texte = b.text(k.field);
        if (k.width) {
            texte = texte.substr(0, static_cast<size_t>(k.width));
            texte.resize(static_cast<size_t>(k.width), ' ');
        }
        cle += texte;
    }
    return cle;
}

// A row of that key is in the table (the buffer is read over).
bool clePresente(const std::string& table, const std::string& nomCle, const std::string& cle)
{
    HLitRecherche(table, nomCle, cle);
    const RecordBuffer& b = *recordBuffer(table);
    return !HEnDehors() && (b.layout().keyTexts.empty() ? premiereCle(b) : b.keyText(1)) == cle;
}

// PARAM has no key: its one record is read by number.
bool sansCle(const std::string& table)
{
    return table == "PARAM";
}

bool contientLignesStandard(const std::string& table, const std::string& cle)
{
    if (sansCle(table)) {
        HLit(table, 1);
        return !HEnDehors();
    }
    HLitPremier(table, cle);
    return !HEnDehors() && estLigneStandard(table, *recordBuffer(table));
}

bool place(RecordBuffer& b, const ValeurReference& v)
{
    const FieldLayout* f = b.layout().field(v.champ);
    if (!f)
        return false;
    const int rang = std::max(1, v.indice);
    switch (v.genre) {
    case GenreValeur::Texte: {
        if (f->kind != FieldKind::Text)
            return false;
        const int nb = static_cast<int>(NbCaracteres(v.texte));
        if (v.octet >= 0) {
            if (v.indice != 0 || v.octet + 1 + nb > f->size)
                return false;
            writeBufferText(b.fieldBytes(v.champ).data() + v.octet, nb, v.texte);
            return true;
        }
        const int largeur = f->textSlot ? f->textSlot : f->size;
        const int capacite = f->size == 1 ? 1 : largeur - 1;
        if (nb > capacite || rang * largeur > f->size)
            return false;
        b.setText(v.champ, v.texte, rang);
        return true;
    }
    case GenreValeur::Entier:
        if (f->kind != FieldKind::Integer || rang * 2 > f->size || v.octet >= 0 || v.nombre < -32768
            || v.nombre > 32767)
            return false;
        b.setInteger(v.champ, static_cast<int16_t>(v.nombre), rang);
        return true;
    case GenreValeur::Reel:
        if (f->kind != FieldKind::Real || rang * (f->real8 ? 8 : 4) > f->size || v.octet >= 0)
            return false;
        b.setReal(v.champ, v.nombre, rang);
        return true;
    }
    return false;
}

bool remplit(RecordBuffer& b, const LigneReference& ligne)
{
    b.clear();
    for (const ValeurReference& v : ligne.valeurs)
        if (!place(b, v))
            return false;
    b.setText(champEtat(ligne.table), "E");
    return true;
}

std::string horsFormat(const std::string& table)
{
    return "Donnée de référence hors du format de la table " + table;
}

// Appends the rows of `table` read from those of `sources` that fill it;
// false with the fault of the first file that could not be read.
bool litSources(const std::filesystem::path& dossier, const std::vector<SourceReference>& sources,
                const std::string& table, std::vector<LigneReference>& lignes, std::string& faute)
{
    for (const SourceReference& source : sources)
        if (source.table == table && !LitSourceReference(dossier, source, lignes, faute))
            return false;
    return true;
}

// The bytes that make the content of the row in the buffer: every field but
// the key areas, which the record hook builds from the others, and the
// change marker, which tells a change and not a content (a network sync
// resets it).
std::vector<uint8_t> contenuLigne(const RecordBuffer& b)
{
    const int etat = champEtat(b.tableName());
    std::vector<uint8_t> octets;
    for (const FieldLayout& f : b.layout().fields) {
        if (f.kind == FieldKind::KeyArea || f.number == etat)
            continue;
        const std::span<const uint8_t> champ = b.fieldBytes(f.number);
        octets.insert(octets.end(), champ.begin(), champ.end());
    }
    return octets;
}

// Rewrites the rows of `table` (searched by key `cle`) that are still as an
// earlier version shipped them with the shipped row of their key. The
// earlier row is put into the buffer as the installer wrote it: a stored row
// of that key with the same content is that version's own. Any other
// difference is the user's and the row stays, as does a row whose key the
// program no longer ships. Nothing is written unless every shipped row fits
// the table. False with the fault in `faute`; `ecrit` false when a write
// failed (the caller undoes the unit).
bool corrigeLignesRemplacees(const std::filesystem::path& dossier, const std::string& table, const std::string& cle,
                             std::string& faute, bool& ecrit)
{
    std::vector<LigneReference> anciennes;
    if (!litSources(dossier, SourcesLignesRemplacees(), table, anciennes, faute))
        return false;
    if (anciennes.empty())
        return true;
    RecordBuffer* b = recordBuffer(table);
    if (!b || champEtat(table) == 0) {
        faute = horsFormat(table);
        return false;
    }
    std::vector<std::pair<int32_t, std::string>> aRemplacer; // record number and key
    for (const LigneReference& ancienne : anciennes) {
        if (!remplit(*b, ancienne)) {
            b->clear();
            faute = horsFormat(table);
            return false;
        }
        const std::vector<uint8_t> ecrite = contenuLigne(*b);
        const std::string valeurCle = premiereCle(*b);
        if (!clePresente(table, cle, valeurCle))
            continue;
        if (contenuLigne(*b) == ecrite)
            aRemplacer.emplace_back(HNumEnr(), valeurCle);
    }
    b->clear();
    if (aRemplacer.empty())
        return true;

    std::vector<LigneReference> lignes;
    if (!litSources(dossier, SourcesDonneesReference(), table, lignes, faute))
        return false;
    std::map<std::string, const LigneReference*> livrees;
    for (const LigneReference& ligne : lignes) {
        if (!remplit(*b, ligne)) {
            b->clear();
            faute = horsFormat(table);
            return false;
        }
        livrees.emplace(premiereCle(*b), &ligne);
    }
    for (const auto& [numero, valeurCle] : aRemplacer) {
        const auto livree = livrees.find(valeurCle);
        if (livree == livrees.end())
            continue;
        HLit(table, numero);
        if (HEnDehors())
            continue;
        remplit(*b, *livree->second);
        HModifie(table);
        if (hfLastWriteStatus() != HFWriteStatus::Done) {
            faute = "Données de référence non corrigées dans la table " + table + " : " + hfLastError();
            ecrit = false;
            break;
        }
    }
    b->clear();
    return ecrit;
}

} // namespace

std::filesystem::path DossierDonneesReference()
{
    return CheminRessource("data", "README.md");
}

namespace {

// Fills those of `tables` that hold none of their shipped rows yet, each from
// its own files, in one unit of work: a stop at any moment leaves every table
// as it was, and one sync stands for every row; see InstalleDonneesReference.
bool installe(const std::filesystem::path& dossier, const std::vector<std::string>& tables, std::string& erreur)
{
    const bool lectureSeule = LectureSeule;
    LectureSeule = false;
    TransactionHF unite;
    bool ecrit = true;
    for (const char* table : {"CCN", "IFC"}) {
        HFerme(table);
        HSubstNom(table, table);
    }
    std::vector<std::string> fautes;
    for (const std::string& table : tables) {
        if (!ecrit)
            break;
        const TableLayout* schema = findTableLayout(table);
        const std::string cle = schema->searchKeys.empty() ? std::string() : schema->searchKeys.front().name;
        const bool remplie = contientLignesStandard(table, cle);
        HFerme(table);
        std::string faute;
        if (remplie) {
            const bool corrigee = corrigeLignesRemplacees(dossier, table, cle, faute, ecrit);
            HFerme(table);
            if (!corrigee) {
                fautes.push_back(faute);
                continue;
            }
            if (!completeeParCle(table))
                continue;
        }
        std::vector<LigneReference> lignes;
        if (!litSources(dossier, SourcesDonneesReference(), table, lignes, faute)) {
            fautes.push_back(faute);
            continue;
        }
        // Every row must fit the table's layout before anything is written.
        RecordBuffer* b = recordBuffer(table);
        const bool formes = b && champEtat(table) != 0
            && std::all_of(lignes.begin(), lignes.end(), [&](const LigneReference& l) { return remplit(*b, l); });
        if (b)
            b->clear();
        if (!formes) {
            fautes.push_back(horsFormat(table));
            continue;
        }
        for (const LigneReference& ligne : lignes) {
            remplit(*b, ligne);
            if (remplie) {
                // Only the rows whose key is missing; the others stay as they are.
                if (clePresente(table, cle, premiereCle(*b)))
                    continue;
                remplit(*b, ligne);
            }
            HAjoute(table);
            if (hfLastWriteStatus() != HFWriteStatus::Done) {
                // The unit is undone: no table keeps part of its rows.
                fautes.push_back("Données de référence non enregistrées dans la table " + table + " : " + hfLastError());
                ecrit = false;
                break;
            }
        }
        b->clear();
        HFerme(table);
    }
    if (ecrit && !unite.valide())
        fautes.push_back("Données de référence non enregistrées : " + hfLastError());
    LectureSeule = lectureSeule;
    if (fautes.empty())
        return true;
    erreur.clear();
    for (const std::string& f : fautes)
        erreur += (erreur.empty() ? "" : " ; ") + f;
    return false;
}

} // namespace

bool InstalleDonneesReference(const std::filesystem::path& dossier, std::string& erreur)
{
    return installe(dossier, TablesDonneesReference(), erreur);
}

bool InstalleTauxGenerauxParDefaut(const std::filesystem::path& dossier, std::string& erreur)
{
    return installe(dossier, {"PARAM"}, erreur);
}
