/*
 * Feeds the person rows (CLISOC) from the CLIENT, PARTICIP and REVENUS tables of an older archive.
 * Persons are created from CLIENT first; participations and incomes then only complete rows that
 * exist, and count in ignorees_ those whose company or person code has no match. All steps share
 * the one CLISOC buffer: it is cleared or loaded by key, changed at fixed byte offsets, then added
 * or modified, so nothing else may read CLISOC in between. A record callback returns true to go
 * on, also when it skips a record.
 */
#include "exchange/ImporteSociete_p.h"

#include "exchange/ArchiveDossier.h"
#include "exchange/ImporteSociete.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/NouveauxCodes.h"
#include "services/dossier/SalaireExact.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <array>
#include <cmath>
#include <cstring>

// Older archives describe persons in CLIENT records ("1" the person, "2" the
// spouse, "0" an update of the identity) and carry rubric rows (PARTICIP) and
// incomes (REVENUS) that feed fields of the person rows; none of their own
// rows is added.

namespace import_societe {

namespace {

// CLISOC fields fed by the older tables.
constexpr int kOffsetRevenusSaisis = 62; // string of 1, "O"
// A single value, unlike the two rubrics below: a second 60002 row for the same person overwrites
// it.
constexpr int kOffset60002 = 610;
// Three floats of four bytes each, so the pairs are 546 with 562, 550 with 566 and 554 with 570.
constexpr int kPremiers60003 = 546, kSeconds60003 = 562;
constexpr int kPremiers60004 = 578, kSeconds60004 = 594;

// Copied with memcpy because the fields aren't aligned: offset 55, read by participations, is no
// multiple of four.
float litReel(const uint8_t* d, int offset)
{
    float v = 0;
    std::memcpy(&v, d + offset, sizeof v);
    return v;
}

void ecritReel(uint8_t* d, int offset, float v)
{
    std::memcpy(d + offset, &v, sizeof v);
}

// Both parts are padded to their full length; otherwise a short person code would shift the
// company code within the key.
std::string clePersonne(const std::string& personne, const std::string& societe)
{
    return CompleteChaine(personne, kLongueurCodePersonne) + CompleteChaine(societe, kLongueurCodeSociete);
}

// The person row of that key into the CLISOC buffer; false when none.
bool litPersonne(const std::string& personne, const std::string& societe)
{
    const std::string cle = clePersonne(personne, societe);
    // The search can stop on a neighbouring key, so only an equal whole key counts as found. On
    // false the buffer may hold another person and must not be written back.
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    return !HEnDehors() && CLISOC.keyText(1) == cle;
}

// The spouse's fields of a CLIENT record: name, first name, birth date, a
// date and the maiden name.
void copieConjoint(const uint8_t* client, RecordBuffer& clisoc)
{
    static constexpr std::array<std::array<int, 3>, 5> kChamps = {{
        {12, 457, 21},
        {54, 478, 21},
        {210, 520, 9},
        {219, 535, 9},
        {33, 499, 21},
    }};
    // The source offsets are those CopieIdentiteImport uses too, but the name at 12 goes to 457
    // here and to 282 there. Only the nine bytes at 535 are common targets, and the record applied
    // last decides them.
    for (const auto& [de, vers, octets] : kChamps)
        std::memcpy(clisoc.data() + vers, client + de, static_cast<size_t>(octets));
}

} // namespace

bool Import::personnesAnciennes()
{
    return lecture_.parcourt("CLIENT", [&](std::vector<uint8_t>& rec) {
        const std::string numero = litTexte(rec.data(), kOffsetNumeroClient, 6);
        const std::string type = litTexte(rec.data(), kOffsetTypeClient, 1);
        // The first record of a number decides: if it isn't a "1", the entry stays empty and later
        // records of that number are passed over.
        const auto [entree, nouvelle] = personnes_.try_emplace(numero);
        std::string& nouveau = entree->second;
        if (nouvelle) {
            if (type != "1")
                return true;
            std::string cle;
            NouveauCodeClient(code_, cle);
            const std::string personne = Gauche(cle, kLongueurCodePersonne);
            if (EstVide(personne))
                return false;
            CodePersonneCourante = personne;
            // Only six characters are kept; the full code is rebuilt below with conseiller_ in
            // front and "1" behind.
            nouveau = Milieu(personne, 3, 6);
            // Cleared first, or fields that CLIENT doesn't supply would keep the values of the row
            // read before.
            CLISOC.clear();
            ecritTexte(CLISOC.data(), 0, kLongueurCodePersonne, personne);
            ecritTexte(CLISOC.data(), kTableClisocArchive.offsetSociete, kLongueurCodeSociete, code_);
            CopieIdentiteImport(rec.data(), CLISOC);
            ecritTexte(CLISOC.data(), 642, 14, CleSimulation());
            return ajoute("CLISOC");
        }
        if (nouveau.empty() || (type != "2" && type != "0"))
            return true;
        if (!litPersonne(conseiller_ + nouveau + "1", code_))
            return true;
        if (type == "2")
            copieConjoint(rec.data(), CLISOC);
        else
            CopieIdentiteImport(rec.data(), CLISOC);
        return modifie("CLISOC");
    });
}

bool Import::participations()
{
    ExecuteWinDev("Message," + EtapeArchive("Import", "PARTICIP"));
    return lecture_.parcourt("PARTICIP", [&](std::vector<uint8_t>& rec) {
        const std::string societe = societeDe(litTexte(rec.data(), 92, kLongueurCodeSociete));
        const std::string personne = personneDe(litTexte(rec.data(), 0, kLongueurCodePersonne));
        if (societe.empty() || personne.empty()) {
            ++ignorees_;
            return true;
        }
        const float premier = litReel(rec.data(), 20);
        const float second = litReel(rec.data(), 55);
        // The second value counts to the tenth: 0.04 gives 0 and the row is skipped, 0.06 gives 1
        // and it is kept.
        if (std::lround(second * 10.0) == 0 || !litPersonne(personne, societe))
            return true;
        uint8_t* d = CLISOC.data();
        ecritTexte(d, kOffsetRevenusSaisis, 1, "O");
        const std::string rubrique = litTexte(rec.data(), 10, 5);
        // The first free pair of three (first value zero to the cent) takes
        // the rubric; with all three in use the value is dropped.
        const auto range = [&](int premiers, int seconds) {
            for (int i = 0; i < 3; ++i) {
                if (std::lround(litReel(d, premiers + 4 * i) * 100.0) == 0) {
                    ecritReel(d, premiers + 4 * i, premier);
                    ecritReel(d, seconds + 4 * i, second);
                    return;
                }
            }
        };
        if (rubrique == "60002")
            ecritReel(d, kOffset60002, second);
        else if (rubrique == "60003")
            range(kPremiers60003, kSeconds60003);
        else if (rubrique == "60004")
            range(kPremiers60004, kSeconds60004);
        return modifie("CLISOC");
    });
}

bool Import::revenus()
{
    ExecuteWinDev("Message," + EtapeArchive("Import", "REVENUS"));
    std::string precedente;
    return lecture_.parcourt("REVENUS", [&](std::vector<uint8_t>& rec) {
        const std::string societe = societeDe(litTexte(rec.data(), 107, kLongueurCodeSociete));
        const std::string personne = personneDe(litTexte(rec.data(), 0, kLongueurCodePersonne));
        if (societe.empty() || personne.empty()) {
            ++ignorees_;
            return true;
        }
        // Runs when the person changes from one row to the next, and before the person row is
        // looked up.
        if (personne != precedente) {
            precedente = personne;
            // The person's own declared salaries give way to the archive's.
            for (const char* rubrique : {"40001", "40005", "40017"}) {
                const std::string cle = CompleteChaine(personne, kLongueurCodePersonne) + rubrique;
                for (HLitRecherche("REVENUS", "CODCLEF", cle);
                     !HEnDehors() && litTexte(REVENUS.data(), 0, kLongueurCodePersonne) == personne
                     && litTexte(REVENUS.data(), 10, 5) == rubrique;
                     HLitSuivant("REVENUS", "CODCLEF")) {
                    HSupprime("REVENUS");
                    if (hfLastWriteStatus() != HFWriteStatus::Done)
                        return false;
                }
            }
        }
        if (!litPersonne(personne, societe))
            return true;
        ecritTexte(CLISOC.data(), kOffsetRevenusSaisis, 1, "O");
        FixeSalaire(CLISOC, litReel(rec.data(), 116));
        return modifie("CLISOC");
    });
}

} // namespace import_societe

void CopieIdentiteImport(const uint8_t* client, RecordBuffer& clisoc)
{
    // CLIENT offset, CLISOC offset, bytes (a string of n takes n + 1).
    static constexpr std::array<std::array<int, 3>, 16> kChamps = {{
        {12, 282, 21},
        {54, 303, 21},
        {33, 324, 21},
        {208, 345, 2},
        {206, 347, 2},
        {75, 349, 31},
        {106, 380, 31},
        {137, 411, 6},
        {143, 417, 31},
        {210, 448, 9},
        {273, 531, 2},
        {275, 533, 2},
        {219, 535, 9},
        {174, 28, 16},
        {190, 44, 16},
        {245, 126, 2},
    }};
    // The first ten entries fill CLISOC from 282 to 456 without a gap and the spouse's fields
    // start at 457, so a longer copy would overwrite its neighbour. No size is checked: `client`
    // must hold at least 277 bytes (275 + 2).
    for (const auto& [de, vers, octets] : kChamps)
        std::memcpy(clisoc.data() + vers, client + de, static_cast<size_t>(octets));
}
