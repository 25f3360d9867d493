/*
 * Fills one report request with variables, all written under a prefix cut from the first item of
 * the comma text. The heading and amounts come from that text, the regime from the CLISOC row that
 * is current at the call, and the contribution lines from the cells of the open window. The number
 * of table rows, asked first, fixes how many lines are copied and where the totals go.
 */
#include "studies/ImpEtatRemuneration.h"

#include "print/Numerotation.h"
#include "services/ChampsFenetre.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "services/WinDev.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string champ(const std::string& nom)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return valeur;
}

} // namespace

std::string LibelleRegime(const std::string& regime)
{
    static const char* const libelles[] = {"Commerçant", "Artisan", "C.I.P.A.V", "C.A.V.E.C", "C.A.R.P.I.M.K.O",
                                           "C.A.R.D.C.D.S.F", "C.A.R.M.F conv.", "C.A.R.M.F non conv.", "C.N.B.F"};
    // Only a single digit from 1 to 9 indexes the table: "3" gives entry 2, "C.I.P.A.V". An empty
    // text, "0" or a longer code takes the default below.
    if (regime.size() == 1 && regime[0] >= '1' && regime[0] <= '9')
        return libelles[regime[0] - '1'];
    return "C.A.V.E.C";
}

void ImpEtatRemuneration(const std::string& texte)
{
    std::vector<std::string> items;
    DecoupeChaineVirgule(texte, items, 64);
    const std::string prefixe = Gauche(items[0], 14);

    EcritVariable(prefixe, "REULIGNE2", items[6]);
    EcritVariable(prefixe, "REULIGNE3", items[1]);
    EcritVariable(prefixe, "TYPE", items[7]);
    std::string selection;
    for (int i = 0; i < 34; ++i)
        selection += "O,";
    AjouteImpression("IWPETATREM", prefixe, selection);
    // The footer names the company.
    EcritVariable(prefixe, "NOMSOCIETE", NettoieChaine(TDetailSociete().Nom(), 2));
    EcritVariable(prefixe, "ETRMLG1", "Rémunération annuelle : " + FormatMontantTextePhrase(items[2], true));

    ExecuteWinDev("Table,Occurrence,BULPAI");
    // A negative answer counts as no rows, so the loops below are skipped and the totals go to row
    // 1.
    const int n = std::max(0, ValeurRetourWinDev);

    static const char* const intitules[] = {"Rémunération brute", "Rémunération imposable",
                                            "Assiette de cotisations", "Assiette de cotisations CGS/CRDS"};
    for (int k = 1; k <= 4; ++k) {
        EcritVariable(prefixe, "Val1" + rowNumber(k), intitules[k - 1]);
        // The four amounts start at item 2: k = 1 reads item 2, already used in the ETRMLG1
        // sentence, and k = 4 reads item 5.
        EcritVariable(prefixe, "Val2" + rowNumber(k), items[static_cast<size_t>(k + 1)]);
    }
    const std::string regime = CLISOC.text(clisoc::Regime);
    EcritVariable(prefixe, "regime", LibelleRegime(Gauche(regime, 1)));
    EcritVariable(prefixe, "qualite", regime);

    static const char* const cellules[] = {"LIBELLE,", "BASE,", "TAUX3,", "MONTANT3,", "MONTANT4,"};
    for (int i = 1; i <= n; ++i)
        for (int c = 0; c < 5; ++c)
            EcritVariable(prefixe, "ETRMCOL" + std::to_string(c + 1) + rowNumber(i),
                          champ(cellules[c] + std::to_string(i)));
    static const char* const totaux[] = {"TOTCOT3", "TOTCOT4", "TOTCOT5", "TOTCOT6"};
    // Totals sit one row below the last line, in columns 4 to 7. With 6 lines, TOTCOT3 goes to
    // column 4 of row 7; columns 6 and 7 have no cell in the lines above.
    for (int t = 0; t < 4; ++t)
        EcritVariable(prefixe, "ETRMCOL" + std::to_string(t + 4) + rowNumber(n + 1), champ(totaux[t]));
    // The count is that of the contribution lines and leaves out the totals row.
    EcritVariableEntier(prefixe, "ETRMNB1", n);
}
