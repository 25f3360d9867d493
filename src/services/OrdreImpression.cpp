/*
 * Loads, completes and saves the order in which sections are printed, and finds a code's place in
 * it. The list is shared by the whole program and starts empty, so ChargeOrdreImpression must run
 * before printOrderPosition can find a code. Text is UTF-8 in memory and Windows-1252 on disk,
 * converted at each read and write.
 */
#include "services/OrdreImpression.h"

#include "platform/process/FichierOrdinaire.h"
#include "platform/process/NativePath.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/text/Encodage.h"
#include "services/Conversions.h"

std::vector<std::string> ListeOrdreImpression;

namespace {

// clang-format off
constexpr std::string_view ordreParDefaut[] = {
    "IMPGENE", "IMPPAT", "IMPFLUX", "IMPREND", "IMPIRPP", "IMPISF", "IMPSIMISF", "IMPRETRA",
    "IMPPUPP", "IMPPREVO", "IMPPRECO", "IMPSUCC", "IMPSUCC2", "IMPEVOL", "IMPSYFI", "SIMULATION",
};
// clang-format on

// Lines end with CR LF, LF or CR; a last line without an ending still counts,
// an ending at the end of the file adds no empty line.
bool litLignes(const std::filesystem::path& chemin, std::vector<std::string>& lignes)
{
    std::string octets;
    if (litFichierOrdinaire(chemin, kTailleFichierProgrammeMax, octets) != LectureFichier::Lu)
        return false;
    const std::string texte = Cp1252VersUtf8(octets);
    // Emptied only once the file has been read, so a failed read leaves the previous list in
    // place.
    lignes.clear();
    size_t debut = 0;
    while (debut < texte.size()) {
        size_t fin = texte.find_first_of("\r\n", debut);
        if (fin == std::string::npos) {
            lignes.push_back(texte.substr(debut));
            break;
        }
        lignes.push_back(texte.substr(debut, fin - debut));
        // CR LF is skipped as one ending; otherwise "A\r\nB" would give an empty line between "A"
        // and "B".
        debut = fin + (texte.compare(fin, 2, "\r\n") == 0 ? 2 : 1);
    }
    return true;
}

// Written beside the file and renamed over it, so that a failed write never
// leaves the user's order half written.
bool ecritLignes(const std::filesystem::path& chemin, const std::vector<std::string>& lignes)
{
    std::string octets;
    for (const std::string& l : lignes)
        octets += Utf8VersCp1252(l) + "\r\n";
    std::filesystem::path provisoire = chemin;
    provisoire += ".tmp";
    {
        // Binary mode, because the CR LF endings are already in the bytes and must not be
        // translated again.
        std::ofstream f(provisoire, std::ios::binary | std::ios::trunc);
        if (!f)
            return false;
        f.write(octets.data(), static_cast<std::streamsize>(octets.size()));
        // Closed before the test, so that an error in flushing the last bytes is seen before the
        // rename.
        f.close();
        if (!f) {
            std::error_code ec;
            std::filesystem::remove(provisoire, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(provisoire, chemin, ec);
    if (ec) {
        std::filesystem::remove(provisoire, ec);
        return false;
    }
    return true;
}

} // namespace

int printOrderPosition(std::string_view code)
{
    const std::string cle = Majuscule(code);
    // The first match wins when a code is listed twice.
    for (size_t i = 0; i < ListeOrdreImpression.size(); ++i)
        if (Majuscule(ListeOrdreImpression[i]) == cle)
            return static_cast<int>(i);
    return -1;
}

bool ChargeOrdreImpression(std::string_view fichier)
{
    const std::filesystem::path chemin = nativePath(fichier);
    std::error_code ec;
    const bool existe = std::filesystem::exists(chemin, ec);
    // When the existence of the file cannot be determined, nothing is written, so an order already
    // there is not replaced by the default.
    if (ec)
        return false;
    if (!existe) {
        const std::vector<std::string> defaut(std::begin(ordreParDefaut), std::end(ordreParDefaut));
        if (!ecritLignes(chemin, defaut))
            return false;
        ListeOrdreImpression = defaut;
    }
    if (!std::filesystem::is_regular_file(chemin, ec) || !litLignes(chemin, ListeOrdreImpression))
        return false;
    if (printOrderPosition("SIMULATION") < 0)
        ListeOrdreImpression.push_back("SIMULATION");
    // In the default order "IMPISF" is at 5, so the code would go in at 6. Without "IMPISF" the
    // position is -1, and -1 + 1 puts it at the front.
    if (printOrderPosition("IMPSIMISF") < 0) {
        const int isf = printOrderPosition("IMPISF");
        ListeOrdreImpression.insert(ListeOrdreImpression.begin() + (isf + 1), "IMPSIMISF");
    }
    return ecritLignes(chemin, ListeOrdreImpression);
}
