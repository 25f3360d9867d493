// The user agreements an archive carries, brought into this installation.
#include "exchange/ImporteSociete_p.h"

#include "exchange/ArchiveDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/Conventions.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <cstring>
#include <map>
#include <set>

namespace import_societe {

namespace {

void charge(RecordBuffer& b, const std::vector<uint8_t>& rec)
{
    // Cleared first so that a row shorter than the buffer leaves no trace of the previous one; a
    // longer row is cut to the buffer's size.
    b.clear();
    std::memcpy(b.data(), rec.data(), std::min(rec.size(), b.size()));
}

// Points `table` ("CCN", "IFC") at the user's file or back at its standard one.
void pointe(const char* table, bool utilisateur)
{
    // Closed before the name changes, so that the next access opens the file just chosen. Each
    // switch to the user's file has to be undone by a second call, since other code reads the
    // table under the same name.
    HFerme(table);
    HSubstNom(table, utilisateur ? std::string(table) + "_U" : std::string(table));
}

// What makes two agreements the same: name, options, then each rule row of
// the IFC buffer as `regle` gives it.
std::string signatureConvention()
{
    // The code is left out on purpose of the comparison: the same agreement may bear 10003 in the
    // archive and 10007 here.
    return NettoieChaine(CCN.text(ccn::LIBLONG), 3) + "\n" + CCN.text(ccn::OptionsConvention) + "\n";
}

// Neither the code nor the sequence enters the text. With AGE 60, ANC 10, ANCCAT 5 and NBMOIS 2.5,
// one group adds "|60|10|5|2.500000"; reals are compared to six decimals.
std::string signatureRegle()
{
    std::string s = IFC.text(ifc::Qualification) + "|" + IFC.text(ifc::TypeDepart);
    for (const int i : {1, 2})
        s += "|" + std::to_string(IFC.integer(ifc::AGE, i)) + "|" + std::to_string(IFC.integer(ifc::ANC, i)) + "|"
            + std::to_string(IFC.integer(ifc::ANCCAT, i)) + "|" + std::to_string(IFC.real(ifc::NBMOIS, i));
    return s + "|" + std::to_string(IFC.real(ifc::ANDEB)) + "|" + std::to_string(IFC.real(ifc::MAX)) + "\n";
}

// The local user agreement the same as `signature`; "" when none.
std::string conventionIdentique(const std::string& signature)
{
    // The agreements are gathered first and their rules appended in a second pass, with IFC on the
    // user's file. Rules are joined in reading order, so the same rules in another order don't
    // match. Both the CCN and IFC buffers are overwritten.
    std::vector<std::pair<std::string, std::string>> locales; // code, signature
    for (HLitRecherche("CCN", "CCN", "10000"); !HEnDehors() && Gauche(CCN.text(ccn::CCN), 1) == "1";
         HLitSuivant("CCN", "CCN"))
        if (EstConventionUtilisateur(CCN.text(ccn::CCN)))
            locales.emplace_back(NettoieChaine(CCN.text(ccn::CCN), 3), signatureConvention());
    pointe("IFC", true);
    for (auto& [code, s] : locales)
        for (HLitRecherche("IFC", "CLEIFC", code); !HEnDehors() && IFC.text(ifc::CODE) == code;
             HLitSuivant("IFC", "CLEIFC"))
            s += signatureRegle();
    pointe("IFC", false);
    for (const auto& [code, s] : locales)
        if (s == signature)
            return code;
    return {};
}

// "10003", "10003 et 10004", "10003, 10004 et 10005".
std::string enumeration(const std::vector<std::string>& codes)
{
    std::string texte;
    for (size_t i = 0; i < codes.size(); ++i)
        texte += (i == 0 ? "" : i + 1 == codes.size() ? " et "
                                                      : ", ")
            + (codes[i].empty() ? "sans code" : codes[i]);
    return texte;
}

} // namespace

// Checks only, and stops at the first kind of fault with its message; no table row is written, but
// the CCN and IFC buffers are reused. Import::conventions keeps the last row of a repeated code
// and passes over rules without an agreement, so it relies on these checks having been made
// before.
bool ConventionsArchiveValides(const LectureArchive& lecture)
{
    if (!lecture.present(kTableConventionsArchive) && !lecture.present(kTableReglesArchive))
        return true;
    // The user agreements the archive carries; a code given twice names two
    // agreements of which one would be lost.
    std::set<std::string> conventions;
    std::string deuxFois;
    lecture.parcourt(kTableConventionsArchive, [&](std::vector<uint8_t>& rec) {
        charge(CCN, rec);
        const std::string code = NettoieChaine(CCN.text(ccn::CCN), 3);
        if (EstConventionUtilisateur(code) && !conventions.insert(code).second && deuxFois.empty())
            deuxFois = code;
        return true;
    });
    if (!deuxFois.empty()) {
        ExecuteWinDev("ERREUR,L'archive contient deux fois la convention collective " + deuxFois
                      + " : elle est endommagée, import annulé.");
        return false;
    }
    // Every rule belongs to one of them, once: a rule of no agreement carried
    // would be lost, a rule given twice, under its sequence or another one,
    // would count twice in the indemnity.
    std::set<std::string> sansConvention;
    std::set<std::pair<std::string, std::string>> vues; // code, sequence
    std::map<std::pair<std::string, std::string>, std::string> contenus; // code, rule's content: sequence
    size_t doubles = 0;
    struct Double {
        std::string code, sequence, premiere; // `premiere`: the sequence the rule repeats, if another
    } premierDouble;
    lecture.parcourt(kTableReglesArchive, [&](std::vector<uint8_t>& rec) {
        charge(IFC, rec);
        const std::string code = NettoieChaine(IFC.text(ifc::CODE), 3);
        // The set holds user agreements only, so a rule of any other agreement is refused too,
        // even if the archive carries that agreement's row.
        if (!conventions.count(code)) {
            sansConvention.insert(code);
            return true;
        }
        const std::string sequence = NettoieChaine(IFC.text(ifc::SEQUENCE), 3);
        // emplace leaves an existing entry alone, so `contenu` gives the sequence under which this
        // content was first met.
        const auto [contenu, nouveau] = contenus.emplace(std::pair{code, signatureRegle()}, sequence);
        // For one agreement, the same content under sequences 1 then 2 is a double with `premiere`
        // "1". Sequence 1 given twice with different contents is a double as well, but `premiere`
        // stays empty.
        if (!vues.insert({code, sequence}).second || !nouveau) {
            // Every double is counted, but only the first is kept for the message.
            if (doubles++ == 0)
                premierDouble = {code, sequence, nouveau || contenu->second == sequence ? "" : contenu->second};
        }
        return true;
    });
    if (!sansConvention.empty()) {
        const std::vector<std::string> codes(sansConvention.begin(), sansConvention.end());
        ExecuteWinDev("ERREUR,L'archive contient des règles d'indemnité de fin de carrière de "
                      + std::string(codes.size() > 1 ? "conventions collectives qu'elle ne contient pas ("
                                                     : "la convention collective ")
                      + enumeration(codes) + (codes.size() > 1 ? ")" : ", qu'elle ne contient pas")
                      + " : ces règles seraient perdues, import annulé.");
        return false;
    }
    if (doubles > 0) {
        const auto numero = [](const std::string& sequence) { return sequence.empty() ? "sans numéro" : sequence; };
        std::string nom;
        // Reads the agreements again just for the name; returning false ends the reading once the
        // code is found.
        lecture.parcourt(kTableConventionsArchive, [&](std::vector<uint8_t>& rec) {
            charge(CCN, rec);
            if (NettoieChaine(CCN.text(ccn::CCN), 3) != premierDouble.code)
                return true;
            nom = NettoieChaine(CCN.text(ccn::LIBLONG), 3);
            return false;
        });
        ExecuteWinDev("ERREUR,L'archive contient " + std::to_string(doubles)
                      + " règle(s) d'indemnité de fin de carrière en double, dont la règle "
                      + numero(premierDouble.sequence)
                      + (premierDouble.premiere.empty() ? std::string()
                                                        : ", identique à la règle " + premierDouble.premiere + ",")
                      + " de la convention collective " + premierDouble.code + (nom.empty() ? "" : " « " + nom + " »")
                      + " : chacune compterait plusieurs fois dans l'indemnité, import annulé.");
        return false;
    }
    return true;
}

// Fills conventions_, archive code to local code, which conventionLocale reads afterwards. An
// agreement already here under another code is reused; otherwise it is added under a free code.
// Without the table the map stays empty and the import goes on.
bool Import::conventions()
{
    if (!lecture_.present(kTableConventionsArchive))
        return true;
    ExecuteWinDev("Message," + EtapeArchive("Import", kTableConventionsArchive));
    struct Archivee {
        std::vector<uint8_t> ligne;
        std::vector<std::vector<uint8_t>> regles;
    };
    std::map<std::string, Archivee> archivees;
    lecture_.parcourt(kTableConventionsArchive, [&](std::vector<uint8_t>& rec) {
        charge(CCN, rec);
        const std::string code = NettoieChaine(CCN.text(ccn::CCN), 3);
        if (EstConventionUtilisateur(code))
            archivees[code].ligne = rec;
        return true;
    });
    // Read after the agreements, because a rule is attached only to a code already in the map.
    lecture_.parcourt(kTableReglesArchive, [&](std::vector<uint8_t>& rec) {
        charge(IFC, rec);
        const auto a = archivees.find(NettoieChaine(IFC.text(ifc::CODE), 3));
        if (a != archivees.end())
            a->second.regles.push_back(rec);
        return true;
    });

    for (const auto& [code, a] : archivees) {
        charge(CCN, a.ligne);
        std::string signature = signatureConvention();
        for (const std::vector<uint8_t>& r : a.regles) {
            charge(IFC, r);
            signature += signatureRegle();
        }
        // The signature is built in the same order as the local ones, name and options then rules.
        // Two identical agreements in the archive end up on one local code: the second finds the
        // one just added for the first.
        std::string locale = conventionIdentique(signature);
        if (locale.empty()) {
            locale = CodeConventionUtilisateurLibre();
            if (locale.empty()) {
                ExecuteWinDev("ERREUR,Aucun code de convention collective n'est libre pour la convention « "
                              + NettoieChaine(CCN.text(ccn::LIBLONG), 2) + " » de l'archive : import annulé.");
                return false;
            }
            // Both agreement files carry the row, as a saved user agreement.
            for (const bool utilisateur : {true, false}) {
                pointe("CCN", utilisateur);
                // Loaded again on each pass, since the comparison with the local agreements has
                // reused the CCN buffer.
                charge(CCN, a.ligne);
                CCN.setText(ccn::CCN, locale);
                CCN.setText(ccn::MARQUE, "E");
                const bool ecrit = ajoute("CCN");
                // Switched back before the result is tested, so that a failed write doesn't leave
                // CCN on the user's file.
                if (utilisateur)
                    pointe("CCN", false);
                if (!ecrit)
                    return false;
            }
            // The rules go to the user's file alone, which is where conventionIdentique reads
            // them.
            pointe("IFC", true);
            bool ecrit = true;
            for (const std::vector<uint8_t>& r : a.regles) {
                charge(IFC, r);
                IFC.setText(ifc::CODE, locale);
                IFC.setText(ifc::MARQUE, "E");
                if (!(ecrit = ajoute("IFC")))
                    break;
            }
            pointe("IFC", false);
            if (!ecrit)
                return false;
        }
        conventions_[code] = locale;
    }
    return true;
}

// A code that isn't a user agreement's comes back unchanged. A user code the archive doesn't carry
// is also returned as it is, and `qui` is noted under it in absentes_.
std::string Import::conventionLocale(const std::string& code, const std::string& qui)
{
    const std::string c = NettoieChaine(code, 3);
    if (!EstConventionUtilisateur(c))
        return code;
    const auto locale = conventions_.find(c);
    if (locale != conventions_.end())
        return locale->second;
    absentes_[c].push_back(qui);
    return code;
}

// `qui` must not be empty, because its first name is read to choose the wording. The CCN and IFC
// buffers are overwritten.
std::string MessageConventionAbsente(const std::string& code, const std::vector<std::string>& qui)
{
    std::string noms;
    for (size_t i = 0; i < qui.size(); ++i)
        noms += (i == 0 ? "" : i + 1 == qui.size() ? " et "
                                                   : ", ")
            + qui[i];
    const std::string debut = "L'archive ne contient pas la convention collective " + code + " qu'utilise"
        + (qui.size() > 1 ? "nt " : " ") + noms + " : ";
    // The gender depends on the exact text "l'entreprise"; with two names or more the plural is
    // used whatever they are.
    const std::string sujet = qui.size() > 1 ? "ils sont évalués" : qui.front() == "l'entreprise" ? "elle est évaluée"
                                                                                                  : "il est évalué";

    HLitRecherche("CCN", "CCN", code);
    if (HEnDehors() || NettoieChaine(CCN.text(ccn::CCN), 3) != code)
        return debut + sujet + " selon le minimum légal, cette installation n'ayant pas de convention " + code + ".";
    const std::string nom = "« " + code + " " + NettoieChaine(CCN.text(ccn::LIBLONG), 2) + " »";
    bool saisies = false;
    pointe("IFC", true);
    // Stops at the first rule whose two NBMOIS add up to something other than zero: rows left at 0
    // and 0 count as no rules entered.
    for (HLitRecherche("IFC", "CLEIFC", code); !HEnDehors() && IFC.text(ifc::CODE) == code && !saisies;
         HLitSuivant("IFC", "CLEIFC"))
        saisies = IFC.real(ifc::NBMOIS, 1) + IFC.real(ifc::NBMOIS, 2) != 0;
    pointe("IFC", false);
    if (saisies)
        return debut + sujet + " selon les règles de la convention " + nom
            + " de cette installation, qui peuvent différer de celles de l'archive.";
    return debut + sujet + " selon le minimum légal, la convention " + nom
        + " de cette installation n'ayant pas de règles saisies.";
}

} // namespace import_societe
