/*
 * Writes the rows of a checked archive into the local tables, re-keyed to the target company and
 * adviser. The steps walk a table file through parcourt, load the record into that table's shared
 * buffer, patch its codes there, then add or change the row. personnes_ links them: persons whose
 * number it does not map lose their rows in the later tables, so personnes has to run before
 * tablesSociete and tablesPersonne. The company and person rows also take their agreement codes
 * from conventionLocale. A failed write returns false through parcourt and ends the step, while an
 * unmapped row is counted in ignorees_ and passed over.
 */
#include "exchange/ImporteSociete_p.h"

#include "exchange/ArchiveDossier.h"
#include "exchange/ImporteSociete.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/FormatFrancais.h"
#include "services/WinDev.h"
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <cstdio>
#include <cstring>
#include <set>

namespace import_societe {

namespace {

// Company record.
constexpr int kOffsetSimulationSociete = 1118; // string of 14
constexpr int kOffsetHorodatageSociete = 1137; // string of 17
// Person record.
constexpr int kOffsetSimulationClisoc = 642; // string of 14
// ConvertitEnregClisoc uses the same size as a literal 883, and clisocArchive allocates its
// working copy with this one, so the two have to change together.
constexpr int kTailleClisoc = 883;

// The one-character mark "E" of the rows the import adds to the person
// tables, and where each keeps it.
struct TableMarquee {
    const char* table;
    int marque;
};
constexpr TableMarquee kTablesMarquees[] = {
    {"PROFCLI", 234},
    {"PERIOCLI", 46},
    {"SALCLI", 37},
    {"RETCOSAL", 32},
    {"AUXILMED", 45},
};

// Finds the offsets and key of a person table by name. The name has to be listed in
// kTablesPersonneArchive, since an unlisted one gets the first entry, whose offsets belong to
// another table.
const TableArchive& tableArchive(const char* nom)
{
    for (const TableArchive& t : kTablesPersonneArchive)
        if (std::strcmp(t.table, nom) == 0)
            return t;
    return kTablesPersonneArchive[0];
}

// Clearing first matters when the record is shorter than the buffer: the bytes past its end would
// otherwise keep values of the row loaded before.
void charge(RecordBuffer& b, const std::vector<uint8_t>& rec)
{
    b.clear();
    std::memcpy(b.data(), rec.data(), std::min(rec.size(), b.size()));
}

// Pads both codes to full width, so that the company part starts at the same place whatever the
// length of the person code. The result is compared whole with the key read back from the row.
std::string clePersonne(const std::string& personne, const std::string& societe)
{
    return CompleteChaine(personne, kLongueurCodePersonne) + CompleteChaine(societe, kLongueurCodeSociete);
}

} // namespace

// Compares only characters 3 to 8, the number, so the adviser prefix of the archived code does not
// count: with numeroArchive_ "000123", "AB000123" gives code_ and "AB000124" gives "".
std::string Import::societeDe(const std::string& archive) const
{
    return Milieu(archive, 3, 6) == numeroArchive_ ? code_ : std::string();
}

// With conseiller_ "XY" and the number "000045" mapped to "000112", "AB000045C" becomes
// "XY000112C". A number absent from the map and one mapped to an empty string both give "", which
// callers take as a row to skip.
std::string Import::personneDe(const std::string& archive) const
{
    const auto p = personnes_.find(Milieu(archive, 3, 6));
    if (p == personnes_.end() || p->second.empty())
        return {};
    return conseiller_ + p->second + Milieu(archive, 9, 1);
}

bool Import::ajoute(const char* table)
{
    // The outcome is read from the last write status, so no other write may come between the two
    // calls.
    HAjoute(table);
    return hfLastWriteStatus() == HFWriteStatus::Done;
}

bool Import::modifie(const char* table)
{
    HModifie(table);
    return hfLastWriteStatus() == HFWriteStatus::Done;
}

bool Import::societe(const std::string& nom, const std::string& siret)
{
    ExecuteWinDev("Message," + EtapeArchive("Import", "SOCIETE"));
    return lecture_.parcourt("SOCIETE", [&](std::vector<uint8_t>& rec) {
        charge(SOCIETE, rec);
        uint8_t* d = SOCIETE.data();
        ecritTexte(d, kOffsetNomSociete, 30, nom);
        ecritTexte(d, kOffsetConseillerSociete, 2, conseiller_);
        ecritTexte(d, kOffsetNumeroSociete, 6, Milieu(code_, 3, 6));
        ecritTexte(d, kOffsetSiretSociete, 20, NettoieChaine(siret, 3));
        // A simulation key already in the archive is kept and only a blank one is generated,
        // whereas the timestamp below is replaced whatever the archive holds.
        if (EstVide(litTexte(d, kOffsetSimulationSociete, 14)))
            ecritTexte(d, kOffsetSimulationSociete, 14, CleSimulation());
        ecritTexte(d, kOffsetHorodatageSociete, 17, Horodatage());
        SOCIETE.setText(societe::CODCCN, conventionLocale(SOCIETE.text(societe::CODCCN), "l'entreprise"));
        return ajoute("SOCIETE");
    });
}

bool Import::personnes()
{
    ExecuteWinDev("Message," + EtapeArchive("Import", "CLISOC"));
    // In the older layout clisocArchive adds nothing to personnes_, so the map must be filled
    // before the CLISOC rows are walked, or personneDe would reject them.
    if (ancien() && !personnesAnciennes())
        return false;
    return lecture_.parcourt("CLISOC", [&](std::vector<uint8_t>& rec) { return clisocArchive(rec); });
}

// Brings in one CLISOC record, by merging it into the row already stored under the same key or by
// adding a new one. A record of another company or of an unmapped person is counted and skipped,
// returning true so that the walk goes on.
bool Import::clisocArchive(std::vector<uint8_t>& rec)
{
    const std::string personneArchive = litTexte(rec.data(), 0, kLongueurCodePersonne);
    if (!ancien()) {
        // The current layout keeps the person numbers.
        const std::string numero = Milieu(personneArchive, 3, 6);
        if (!EstVide(numero))
            personnes_.emplace(numero, numero);
    }
    const std::string societe = societeDe(litTexte(rec.data(), kTableClisocArchive.offsetSociete, kLongueurCodeSociete));
    const std::string personne = personneDe(personneArchive);
    if (societe.empty() || personne.empty()) {
        ++ignorees_;
        return true;
    }
    CodeSocieteCourante = societe;
    CodePersonneCourante = personne;
    const std::string cle = clePersonne(personne, societe);
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    // The key is compared again because a search may stop on a neighbouring row; only an exact
    // match may be merged into.
    if (!HEnDehors() && CLISOC.keyText(1) == cle) {
        // The merge needs a buffer of the full 883 bytes, zero past the end of the record. The
        // record itself may not be longer, since all of it is copied.
        std::vector<uint8_t> archive(kTailleClisoc, 0);
        std::copy(rec.begin(), rec.end(), archive.begin());
        ecritTexte(archive.data(), 0, kLongueurCodePersonne, personne);
        ecritTexte(archive.data(), kTableClisocArchive.offsetSociete, kLongueurCodeSociete, societe);
        ConvertitEnregClisoc(archive.data(), CLISOC);
        conventionPersonne();
        noteTaux();
        return modifie("CLISOC");
    }
    charge(CLISOC, rec);
    ecritTexte(CLISOC.data(), 0, kLongueurCodePersonne, personne);
    ecritTexte(CLISOC.data(), kTableClisocArchive.offsetSociete, kLongueurCodeSociete, societe);
    if (EstVide(litTexte(CLISOC.data(), kOffsetSimulationClisoc, 14)))
        ecritTexte(CLISOC.data(), kOffsetSimulationClisoc, 14, CleSimulation());
    // Both calls work on the CLISOC buffer, so they come after the record is loaded, and before
    // the write so that the local agreement code is stored.
    conventionPersonne();
    noteTaux();
    return ajoute("CLISOC");
}

void Import::conventionPersonne()
{
    const std::string qui = NettoieChaine(CLISOC.text(clisoc::NOM), 2) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 2);
    CLISOC.setText(clisoc::CodeConvention, conventionLocale(CLISOC.text(clisoc::CodeConvention), qui));
}

// Lists the person for the report without changing the rate. Rows of category "0" are not
// examined.
void Import::noteTaux()
{
    const double taux = CLISOC.real(clisoc::TauxProgression);
    if (CLISOC.text(clisoc::CATEGORIE) == "0" || TauxEvolutionPlausible(taux))
        return;
    tauxAVerifier_.push_back(NettoieChaine(CLISOC.text(clisoc::NOM), 2) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 2)
                             + " : " + ReelEnPourcentagePhrase(true, 2, static_cast<float>(taux)));
}

bool Import::tablesSociete()
{
    for (const TableArchive& t : kTablesSocieteArchive) {
        const std::string nom = t.table;
        ExecuteWinDev("Message," + EtapeArchive("Import", nom));
        const bool compte = nom == "FINANCES" || nom == "PRODUITS" || nom == "RESULTAT";
        RecordBuffer& b = *recordBuffer(t.table);
        int n = 0;
        const bool fait = lecture_.parcourt(t.table, [&](std::vector<uint8_t>& rec) {
            const std::string societe = societeDe(litTexte(rec.data(), t.offsetSociete, kLongueurCodeSociete));
            // Three states: a mapped code, "" for a person without a mapping, whose row is
            // skipped, and a single blank for a company row, which is kept. The blank is a marker
            // only and is not written to the record.
            std::string personne;
            if (t.offsetPersonne >= 0) {
                personne = litTexte(rec.data(), t.offsetPersonne, kLongueurCodePersonne);
                if (!EstVide(personne))
                    personne = personneDe(personne);
                else
                    personne = " "; // a row of the company itself keeps its blank person code
            }
            if (societe.empty() || (t.offsetPersonne >= 0 && personne.empty())) {
                ++ignorees_;
                return true;
            }
            charge(b, rec);
            ecritTexte(b.data(), t.offsetSociete, kLongueurCodeSociete, societe);
            if (t.offsetPersonne >= 0 && personne != " ")
                ecritTexte(b.data(), t.offsetPersonne, kLongueurCodePersonne, personne);
            // Only the three tables chosen above show a running count, and skipped rows do not
            // advance it.
            if (compte)
                ExecuteWinDev("Message," + EtapeArchive("Import", nom, ++n));
            return ajoute(t.table);
        });
        if (!fait)
            return false;
    }
    return true;
}

bool Import::tablesPersonne()
{
    // Supplementary-pension rubrics.
    {
        // Handled apart from the loop below because its rows get no "E" mark.
        const TableArchive& t = tableArchive("RETSURCO");
        ExecuteWinDev("Message," + EtapeArchive("Import", "RETSURCO"));
        const bool fait = lecture_.parcourt(t.table, [&](std::vector<uint8_t>& rec) {
            const std::string societe = societeDe(litTexte(rec.data(), t.offsetSociete, kLongueurCodeSociete));
            const std::string personne = personneDe(litTexte(rec.data(), t.offsetPersonne, kLongueurCodePersonne));
            if (societe.empty() || personne.empty()) {
                ++ignorees_;
                return true;
            }
            charge(RETSURCO, rec);
            ecritTexte(RETSURCO.data(), t.offsetSociete, kLongueurCodeSociete, societe);
            ecritTexte(RETSURCO.data(), t.offsetPersonne, kLongueurCodePersonne, personne);
            return ajoute(t.table);
        });
        if (!fait)
            return false;
    }

    for (const TableMarquee& m : kTablesMarquees) {
        const TableArchive& t = tableArchive(m.table);
        ExecuteWinDev("Message," + EtapeArchive("Import", m.table));
        RecordBuffer& b = *recordBuffer(m.table);
        const std::string nom = m.table;
        // Older archives attach every row to the company, whose private rows
        // (company code blank) of the same person they replace.
        const bool sansSociete = ancien() && (nom == "PROFCLI" || nom == "PERIOCLI" || nom == "SALCLI");
        // Persons whose private rows are already removed from this table. The removal runs on a
        // person's first row only; on the second it could only repeat a finished search.
        std::set<std::string> vus;
        const bool fait = lecture_.parcourt(m.table, [&](std::vector<uint8_t>& rec) {
            const std::string societe = ancien()
                ? code_
                : societeDe(litTexte(rec.data(), t.offsetSociete, kLongueurCodeSociete));
            const std::string personne = personneDe(litTexte(rec.data(), t.offsetPersonne, kLongueurCodePersonne));
            if (societe.empty() || personne.empty()) {
                ++ignorees_;
                return true;
            }
            CodeSocieteCourante = societe;
            CodePersonneCourante = personne;
            if (sansSociete && vus.insert(personne).second) {
                const std::string blanc(kLongueurCodeSociete, ' ');
                // Walks the key from person plus blank company and deletes rows until the person
                // changes or a row has a company code. A person with no row in this archive table
                // keeps his private rows.
                for (HLitRecherche(m.table, t.cle, clePersonne(personne, blanc));
                     !HEnDehors() && litTexte(b.data(), 0, kLongueurCodePersonne) == personne;
                     HLitSuivant(m.table, t.cle)) {
                    if (!EstVide(litTexte(b.data(), t.offsetSociete, kLongueurCodeSociete)))
                        break;
                    HSupprime(m.table);
                    if (hfLastWriteStatus() != HFWriteStatus::Done)
                        return false;
                }
            }
            // Loaded only now because the search and deletion above use the same buffer and would
            // overwrite the record.
            charge(b, rec);
            ecritTexte(b.data(), t.offsetSociete, kLongueurCodeSociete, societe);
            ecritTexte(b.data(), t.offsetPersonne, kLongueurCodePersonne, personne);
            ecritTexte(b.data(), m.marque, 1, "E");
            return ajoute(m.table);
        });
        if (!fait)
            return false;
    }
    return true;
}

} // namespace import_societe

// Merges an archived person record into the existing row: the listed ranges are first copied from
// the row into `archive`, which then replaces the row. The caller's buffer is therefore changed,
// and must hold at least 883 bytes, as the last range, 818 plus 65, ends exactly there.
void ConvertitEnregClisoc(uint8_t* archive, RecordBuffer& courant)
{
    // Kept from the existing row: offset and bytes (a string of n takes n + 1).
    static constexpr std::pair<int, int> kGardes[] = {
        {0, 10},
        {10, 9},
        {28, 16},
        {44, 16},
        {126, 2},
        {282, 21},
        {303, 21},
        {324, 21},
        {345, 2},
        {347, 2},
        {349, 31},
        {380, 31},
        {411, 6},
        {417, 31},
        {448, 9},
        {457, 21},
        {478, 21},
        {499, 21},
        {520, 9},
        {531, 2},
        {533, 2},
        {535, 9},
        {642, 15},
        {688, 65},
        {818, 65},
    };
    const uint8_t* existant = courant.data();
    for (const auto& [offset, octets] : kGardes)
        std::memcpy(archive + offset, existant + offset, static_cast<size_t>(octets));
    // Tests the key just copied from the existing row, not the archive's own, which the range at
    // 642 has already replaced.
    if (EstVide(readBufferText(archive + 642, 14)))
        writeBufferText(archive + 642, 14, CleSimulation());
    std::memcpy(courant.data(), archive, std::min<size_t>(courant.size(), 883));
}
