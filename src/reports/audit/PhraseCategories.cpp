/*
 * Builds one French sentence from stored values: it first collects the categories marked "O", then
 * joins them with separators that depend on their position.
 */
#include "reports/audit/PhraseCategories.h"

#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"

#include <vector>

std::string PhraseCategories(const std::string& debut, const std::string& cleDate, const std::string& cleQualite)
{
    static const char* const categories[] = {"les cadres", "les articles 36", "les non cadres"};
    std::vector<std::string> retenues;
    for (int k = 1; k <= 3; ++k)
        if (LitVariable(cleQualite + std::to_string(k)) == "O")
            retenues.emplace_back(categories[k - 1]);
    std::string phrase = debut + DateImprimee(LitVariable(cleDate), false);
    // The first-item test must come first: a single category is also the last, yet needs "
    // concernant ", not " et ". With none, the loop adds nothing.
    for (size_t i = 0; i < retenues.size(); ++i)
        phrase += (i == 0 ? " concernant " : i + 1 == retenues.size() ? " et "
                                                                      : ", ")
            + retenues[i];
    return phrase + LitVariable(cleQualite + "EXCLUS") + ".";
}
