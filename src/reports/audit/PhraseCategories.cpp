#include "reports/audit/PhraseCategories.h"

#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"

std::string PhraseCategories(const std::string& debut, const std::string& cleDate, const std::string& cleQualite)
{
    static const char* const categories[] = {", les cadres", ", les articles 36", ", les non cadres"};
    std::string phrase = debut + DateImprimee(LitVariable(cleDate), false) + " concernant";
    for (int k = 1; k <= 3; ++k)
        if (LitVariable(cleQualite + std::to_string(k)) == "O")
            phrase += categories[k - 1];
    return phrase + ".";
}
