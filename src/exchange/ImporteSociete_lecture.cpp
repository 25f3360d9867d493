#include "exchange/ImporteSociete_p.h"

#include "exchange/ArchiveDossier.h"
#include "platform/process/NativePath.h"
#include "services/Conversions.h"
#include "services/FormatFrancais.h"
#include "services/WinDev.h"
#include "services/dossier/EffectifsTapes.h"
#include "services/dossier/FichierEXT.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/TraiteEnreg.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <set>

namespace import_societe {

const std::vector<std::string>& tablesAdmises()
{
    static const std::vector<std::string> tables = [] {
        std::vector<std::string> t = {"SOCIETE", "CLISOC", "CLIENT", "PARTICIP", "REVENUS"};
        for (const TableArchive& a : kTablesSocieteArchive)
            t.push_back(a.table);
        for (const TableArchive& a : kTablesPersonneArchive)
            t.push_back(a.table);
        t.push_back(kTableConventionsArchive);
        t.push_back(kTableReglesArchive);
        return t;
    }();
    return tables;
}

LectureArchive::LectureArchive(std::filesystem::path dossier, const std::vector<std::string>& ecrits)
    : dossier_(std::move(dossier))
{
    for (const std::string& membre : ecrits)
        for (const std::string& table : tablesAdmises())
            if (sameNameIgnoringCase(membre, fichierTable(table)))
                fichiers_[table] = membre;
}

bool LectureArchive::present(std::string_view table) const
{
    return fichiers_.count(std::string(table)) > 0;
}

bool TableArchiveValide(const std::filesystem::path& fichier, size_t& nombre)
{
    nombre = 0;
    LecteurEXT lecteur;
    if (!lecteur.ouvre(fichier, 0, true) || lecteur.longueur() > kLongueurMax)
        return false;
    std::vector<uint8_t> donnees;
    while (lecteur.suivant(donnees))
        ++nombre;
    return !lecteur.tronque() && lecteur.erreur().empty();
}

bool DebutTableArchiveValide(std::string_view debut)
{
    if (debut.size() < 8 || debut.substr(0, 8).find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    int32_t longueur = 0;
    for (size_t i = 0; i < 8; ++i)
        longueur = longueur * 10 + (debut[i] - '0');
    return longueur >= 2 && longueur <= kLongueurMax && (debut.size() < 9 || debut[8] == ' ');
}

namespace {

// The table whose records a table file holds: the user agreements' files
// hold rows of CCN and IFC.
std::string tableDesEnregistrements(std::string_view table)
{
    return table == kTableConventionsArchive ? "CCN" : table == kTableReglesArchive ? "IFC"
                                                                                    : std::string(table);
}

// `quoi` follows the record's number: " a 169 octets ...".
bool refuse(std::string_view table, size_t rang, const std::string& quoi)
{
    ExecuteWinDev("ERREUR,Fichier " + fichierTable(table) + " invalide : son enregistrement " + std::to_string(rang) + quoi
                  + " : import annulé.");
    return false;
}

// The persons the company row of an archive counts at least: in each of its
// rows of persons (directors, cadres, articles 36, non cadres), its total
// beyond the figure typed by hand. None when the row keeps no figures typed
// (its arrays may be typed whole).
size_t personnesComptees(const std::vector<uint8_t>& enreg)
{
    const std::vector<uint8_t> garde = SOCIETE.save();
    SOCIETE.clear();
    std::copy_n(enreg.begin(), std::min(enreg.size(), static_cast<size_t>(std::max(0, TailleEnreg("SOCIETE")))), SOCIETE.data());
    size_t n = 0;
    if (const std::optional<EffectifsTapes> tapes = EffectifsTapesStockes(SOCIETE)) {
        const int lignes[] = {societe::NBDIR, societe::NBCAD, societe::NBART36, societe::NBNCAD};
        for (size_t i = 0; i < std::size(lignes); ++i)
            n += static_cast<size_t>(std::max<int32_t>(0, SOCIETE.integer(lignes[i], 1) - tapes->lignes[i][0]));
    }
    SOCIETE.restore(garde);
    return n;
}

std::string sansNom(const std::string& personne)
{
    return (EstVide(personne) ? std::string() : " (personne " + NettoieChaine(personne, 3) + ")") + " n'a pas de nom";
}

} // namespace

bool LectureArchive::verifie(bool nommees)
{
    for (const auto& [table, membre] : fichiers_) {
        size_t n = 0;
        if (!TableArchiveValide(dossier_ / membre, n)) {
            ExecuteWinDev("ERREUR,Fichier " + fichierTable(table) + " invalide : import annulé.");
            return false;
        }
        nombres_[table] = n;
    }
    return tablesCompletes() && longueursValides() && personnesDeLaSociete() && (!nommees || personnesNommees())
        && ConventionsArchiveValides(*this);
}

size_t LectureArchive::personnes() const
{
    if (!ancienne())
        return nombre("CLISOC");
    size_t n = 0;
    parcourt("CLIENT", [&](std::vector<uint8_t>& rec) {
        n += litTexte(rec.data(), kOffsetTypeClient, 1) == "1";
        return true;
    });
    return n;
}

// A table file the export always writes, missing, would leave its rows of
// the dossier replaced by none. An archive without its company is said
// apart; an older archive, with CLIENT.EXT, has other files.
bool LectureArchive::tablesCompletes() const
{
    if (!present("SOCIETE") || present("CLIENT"))
        return true;
    std::vector<std::string> manquants;
    for (const TableArchive& t : kTablesSocieteArchive)
        if (!present(t.table))
            manquants.push_back(fichierTable(t.table));
    if (!present(kTableClisocArchive.table))
        manquants.push_back(fichierTable(kTableClisocArchive.table));
    if (manquants.empty())
        return true;
    ExecuteWinDev("ERREUR,L'archive est incomplète : il lui manque " + std::string(manquants.size() > 1 ? "les fichiers " : "le fichier ")
                  + EnumerationFrancaise(manquants) + ", que l'export écrit toujours : import annulé.");
    return false;
}

// A person row of another company would be left out, and the dossier
// replaced by fewer persons than the archive's; so would an archive that
// has lost some: the company's headcount, beyond what was typed by hand,
// counts persons of its file.
bool LectureArchive::personnesDeLaSociete() const
{
    if (ancienne() || nombre("SOCIETE") != 1)
        return true;
    std::vector<uint8_t> societe;
    parcourt("SOCIETE", [&](std::vector<uint8_t>& rec) {
        societe = rec;
        return true;
    });
    const std::string numero = litTexte(societe.data(), kOffsetNumeroSociete, 6);
    size_t rang = 0;
    std::set<std::string> numeros;
    bool valide = parcourt("CLISOC", [&](std::vector<uint8_t>& rec) {
        ++rang;
        const std::string code = litTexte(rec.data(), kTableClisocArchive.offsetSociete, kLongueurCodeSociete);
        numeros.insert(Milieu(litTexte(rec.data(), 0, kLongueurCodePersonne), 3, 6));
        if (Milieu(code, 3, 6) == numero)
            return true;
        const std::string personne = NettoieChaine(litTexte(rec.data(), 0, kLongueurCodePersonne), 3);
        return refuse("CLISOC", rang,
                      (personne.empty() ? std::string() : " (personne " + personne + ")") + " est de l'entreprise « "
                          + NettoieChaine(code, 3) + " », pas de celle de l'archive (numéro " + NettoieChaine(numero, 3) + ")");
    });
    // The rows of a person of the company the persons' file lacks.
    for (const TableArchive& t : kTablesPersonneArchive)
        valide = valide && parcourt(t.table, [&](std::vector<uint8_t>& rec) {
                     const std::string personne = litTexte(rec.data(), t.offsetPersonne, kLongueurCodePersonne);
                     if (Milieu(litTexte(rec.data(), t.offsetSociete, kLongueurCodeSociete), 3, 6) != numero || EstVide(personne)
                         || numeros.count(Milieu(personne, 3, 6)))
                         return true;
                     ExecuteWinDev("ERREUR,L'archive est incomplète : le fichier " + fichierTable(t.table) + " a des lignes de la personne "
                                   + NettoieChaine(personne, 3) + ", que le fichier CLISOC.EXT n'a pas : import annulé.");
                     return false;
                 });
    if (!valide)
        return false;
    const size_t compte = personnesComptees(societe);
    if (nombre("CLISOC") >= compte)
        return true;
    ExecuteWinDev("ERREUR,L'archive est incomplète : son entreprise compte au moins " + std::to_string(compte)
                  + " personnes et le fichier CLISOC.EXT n'en a que " + std::to_string(nombre("CLISOC")) + " : import annulé.");
    return false;
}

// A record cut or grown would come in as a row emptied of what the archive
// lost, over the dossier's own.
bool LectureArchive::longueursValides() const
{
    // Older versions wrote shorter records, which read with their newer
    // fields zero; no version wrote longer ones. Shorter person records
    // come only beside the persons of CLIENT.EXT.
    for (const auto& [table, membre] : fichiers_) {
        LecteurEXT lecteur;
        if (nombre(table) == 0 || !lecteur.ouvre(dossier_ / membre, 0, true))
            continue;
        const bool ancienne = table == kTableClisocArchive.table ? this->ancienne() : present("CLIENT");
        const int32_t taille = TailleEnreg(tableDesEnregistrements(table));
        const int32_t lue = lecteur.longueur() - 1;
        if (lue > taille || (lue < taille && !ancienne))
            return refuse(table, 1,
                          " a " + std::to_string(lue) + " octets au lieu des " + std::to_string(taille) + " de la table "
                              + tableDesEnregistrements(table));
    }
    return true;
}

// A person without a name would come in as one, over the dossier's own.
bool LectureArchive::personnesNommees() const
{
    // The persons an older archive's CLIENT records make, which its CLISOC
    // records of the same number complete.
    std::set<std::string> clients;
    size_t rang = 0;
    bool valide = parcourt("CLIENT", [&](std::vector<uint8_t>& rec) {
        ++rang;
        const std::string type = litTexte(rec.data(), kOffsetTypeClient, 1);
        const std::string numero = litTexte(rec.data(), kOffsetNumeroClient, 6);
        if (type != "1" && type != "0")
            return true;
        if (EstVide(litTexte(rec.data(), kOffsetNomClient, 20)))
            return refuse("CLIENT", rang, sansNom(numero));
        if (type == "1")
            clients.insert(numero);
        return true;
    });
    rang = 0;
    valide = valide && parcourt("CLISOC", [&](std::vector<uint8_t>& rec) {
                 ++rang;
                 const std::string code = litTexte(rec.data(), 0, kLongueurCodePersonne);
                 if (!EstVide(litTexte(rec.data(), kOffsetNomClisoc, 20)) || clients.count(Milieu(code, 3, 6)))
                     return true;
                 return refuse("CLISOC", rang, sansNom(code));
             });
    return valide;
}

size_t LectureArchive::nombre(std::string_view table) const
{
    const auto it = nombres_.find(std::string(table));
    return it == nombres_.end() ? 0 : it->second;
}

bool LectureArchive::parcourt(std::string_view table, const std::function<bool(std::vector<uint8_t>&)>& f) const
{
    const auto it = fichiers_.find(std::string(table));
    if (it == fichiers_.end())
        return true;
    const size_t taille = static_cast<size_t>(TailleEnreg(tableDesEnregistrements(table)));
    LecteurEXT lecteur;
    if (!lecteur.ouvre(dossier_ / it->second, 0, true))
        return true;
    std::vector<uint8_t> lu;
    std::vector<uint8_t> donnees;
    while (lecteur.suivant(lu)) {
        // An older archive's shorter records leave the newer fields zero
        // (verifie refuses any other length).
        donnees.assign(taille, 0);
        std::copy_n(lu.begin(), std::min(lu.size(), taille), donnees.begin());
        if (!f(donnees))
            return false;
    }
    return true;
}

void ecritTexte(uint8_t* donnees, int offset, int capacite, const std::string& valeur)
{
    writeBufferText(donnees + offset, capacite, valeur);
}

std::string litTexte(const uint8_t* donnees, int offset, int capacite)
{
    return readBufferText(donnees + offset, capacite);
}

} // namespace import_societe
