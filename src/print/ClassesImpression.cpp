/*
 * Turns a report kind code into a new report document in two lookups: a fixed table gives the
 * class name for the code, then a registry filled at run time gives the factory for that name.
 * Registration must therefore come before creation, and it accepts only class names that the table
 * holds.
 */
#include "print/ClassesImpression.h"

#include <map>

#include "services/Conversions.h"

// Codes must be written in upper case, since ClasseDuGenre compares them with an upper-cased key.
// Class names are matched exactly, case included, as in TIMPMargeDispo.
const std::array<GenreImpression, 45> GenresImpression = {{
    {"IWPEE", "TIMPpee"},
    {"IWPERCO", "TIMPperco"},
    {"IW831", "TIMP831"},
    {"IW832", "TIMP832"},
    {"IW833", "TIMP833"},
    {"IW834", "TIMP834"},
    {"IWETATC", "TIMPETATC"},
    {"IWETATCS", "TIMPETATCS"},
    {"IWPPGARDE", "TIMPPGARDE"},
    {"IWPSOCIAL", "TIMPSOCIAL"},
    {"IWPIMPSOC", "TIMPSOC"},
    {"IWPIMPHOM", "TIMPHOM"},
    {"IWPIMRETG", "TIMPRETG"},
    {"IWPIMPREMU", "TIMPREMU"},
    {"IWPIFC", "TIMPIFC"},
    {"IWPIFC2", "TIMPIFC2"},
    {"IWPIMPCCA", "TIMPCCA"},
    {"IWPIMRETP", "TIMPRETP"},
    {"IWPIMPPERT", "TIMPPERT"},
    {"IWPIMPFIN", "TIMPFIN"},
    {"IWPIMPEVA", "TIMPEVA"},
    {"IWPMRGDISPO", "TIMPMRGDISPO"},
    {"IWIMPMRGDISP", "TIMPMargeDispo"},
    {"IWPIMPMRGN", "TIMPMRGN"},
    {"IWIMPPREVG", "TIMPPREVG"},
    {"IWIMPPREVP", "TIMPPREVP"},
    {"IWIMPTURN", "TIMPTURN"},
    {"IWIMPPREVP0", "TIMPPREVP0"},
    {"IWIMPMORT", "TIMPMORT"},
    {"IWIMPCOMPLE", "TIMPCOMPL"},
    {"IWIMPDADS", "TIMPDADS"},
    {"IWIMPIFCP", "TIMPIFCP"},
    {"IWPETATREM", "TIMPETATREM"},
    {"IWPMARGETNS", "TIMPMarge"},
    {"IWPGSC", "TIMPGSC"},
    {"IWIMPPRPA", "TIMPPRPA"},
    {"IWIMPPRPAD", "TIMPPRPAD"},
    {"IWIMPPERE", "TIMPPERE"},
    {"IWIMPMED", "TIMPMED"},
    {"IWIMPRECMED", "TIMPRECAPMED"},
    {"IWIMPIFCMED", "TIMPIFCPMED"},
    {"IWIMPDIVSAL", "TIMPDIVSAL"},
    {"IWIMPGDIVSAL", "TIMPGDIVSAL"},
    {"IWIMPSALTNS", "TIMPSALTNS"},
    {"IWIMPSIMMAD", "TIMPMadelin"},
}};

namespace {

// Being local to the function, the map is built on the first call, whatever the order in which
// other units start. Nothing here locks it.
std::map<std::string, FabriqueImpression>& fabriques()
{
    static std::map<std::string, FabriqueImpression> f;
    return f;
}

} // namespace

bool EnregistreClasseImpression(const std::string& classe, FabriqueImpression fabrique)
{
    for (const GenreImpression& g : GenresImpression)
        if (classe == g.classe) {
            // Registering a class again replaces its earlier factory.
            fabriques()[classe] = fabrique;
            return true;
        }
    return false;
}

std::string ClasseDuGenre(const std::string& code)
{
    // Whole codes are compared, so IWETATC does not match IWETATCS; "iwpgsc" gives TIMPGSC.
    const std::string cle = Majuscule(code);
    for (const GenreImpression& g : GenresImpression)
        if (cle == g.code)
            return g.classe;
    return {};
}

std::unique_ptr<Timp_rtf_document> CreeDocumentImpression(const std::string& code,
                                                          platform::page::PageCanvas& canevas, Trtf_parseur& rtf, QObject* rich, std::vector<std::string>& listeTitres,
                                                          const std::string& texte, const std::string& prefixe)
{
    const std::string classe = ClasseDuGenre(code);
    if (classe.empty())
        return nullptr;
    // find rather than operator[], which would add a null factory for a class not registered.
    const auto it = fabriques().find(classe);
    if (it == fabriques().end())
        return nullptr;
    // The factory receives the code as the caller wrote it, not upper-cased.
    return it->second(code, canevas, rtf, rich, listeTitres, texte, prefixe);
}
