// The two employee list reports: one portrait table each, header lines,
// shaded body lines read from the value store, closing lines.
#include "reports/audit/TIMPCOMPL.h"
#include "reports/audit/TIMPDADS.h"

#include "print/ReportTable.h"
#include "print/Tsimpression.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Column count comes from the first line of `entete`, so `largeurs`, `alignements` and every
// header line need as many entries: six for the IFC list, eight for the DADS one.
struct Liste {
    std::string titre; // "Complément IFC"
    std::string largeurs; // "50,20,..."
    std::string alignements; // body alignments
    std::vector<std::vector<std::string>> entete; // header lines, one text a column
    std::string prefixe; // cell names: prefix + column + row
    // At 0 or below no body line is read, and the table is drawn with its header and closing lines
    // alone.
    int lignes = 0; // body lines 1 to lignes
    // Receives the column counted from 1 and the stored text; left unset, the text prints as read.
    std::function<std::string(int colonne, const std::string&)> cellule; // printed form
};

// Builds the whole chapter from `l`. `ouvre` runs on the Tsimpression created here before any
// style or text, so the chapter opening and the table go through the same object.
void imprimeListe(ReportFrame& doc, const std::function<void(Tsimpression&, const std::string&)>& ouvre, const Liste& l)
{
    Tsimpression impression(doc);
    ouvre(impression, l.titre);
    impression.AppliqueStyle("TEXTE2");
    doc.SautLignes(5);

    // `entete` must hold at least one line, since front() on an empty vector is undefined.
    const size_t colonnes = l.entete.front().size();
    std::string centre;
    // Header cells are all centred whatever the body alignment: six columns give "c,c,c,c,c,c".
    for (size_t c = 0; c < colonnes; ++c)
        centre += c ? ",c" : "c";
    const std::string h = l.largeurs + "/" + centre;
    ReportTable table;
    table.title(h);
    for (const std::vector<std::string>& ligne : l.entete)
        table.heading(h, ligne);
    table.heading(h).bands();

    const std::string b = l.largeurs + "/" + l.alignements;
    for (int r = 1; r <= l.lignes; ++r) {
        ReportTable::Cells cellules;
        for (size_t c = 1; c <= colonnes; ++c) {
            const int colonne = static_cast<int>(c);
            // The row part comes from rowNumber, the column part is plain: column 2 of row 3 in
            // the IFC list reads "CPLCOL2" followed by rowNumber(3).
            const std::string valeur = LitVariable(l.prefixe + std::to_string(colonne) + rowNumber(r));
            cellules.push_back(l.cellule ? l.cellule(colonne, valeur) : valeur);
        }
        table.shadedRow(r, b, std::move(cellules));
    }
    // Drawing comes last, once the closing lines are in the table.
    table.closing(b).draw(impression);
    impression.AppliqueStyle("TEXTE2");
    doc.SautLignes(2);
}

} // namespace

ReportFrame::Settings TIMPCOMPL::settings()
{
    Settings s;
    s.title = "Complément IFC";
    s.dividerTitle = " Complément IFC";
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreIFCComplement(); });
    return s;
}

void TIMPCOMPL::ChapitreIFCComplement()
{
    Liste l;
    l.titre = "Complément IFC";
    l.largeurs = "50,20,20,20,20,20";
    l.alignements = "g,d,d,d,d,d";
    l.entete = {{"Nom", "Qualité", "Nb", "Ancienneté", "Cadre", "Article 36"},
                {"", "", "d'années", "", "depuis le", "depuis le"}};
    l.prefixe = "CPLCOL";
    // The count is the number of lines plus one.
    l.lignes = ChaineEnEntier(LitVariable("CPLNB1")) - 1;
    // The title passed on becomes "Complément IFC ;  ;ORANGE" for the opening and "Complément IFC
    // " as the second text.
    imprimeListe(
        *this, [this](Tsimpression& i, const std::string& t) { openChapter(i, t + " ;  ;ORANGE", t + " "); }, l);
    newPageFlag = true;
}

ReportFrame::Settings TIMPDADS::settings()
{
    Settings s;
    s.title = "Complément dads";
    s.dividerTitle = " Complément dads";
    s.dividerLine = LitVariable("NOMSOCIETE");
    s.chapters.emplace_back(4, 0, [this] { ChapitreComplementDADS(); });
    return s;
}

void TIMPDADS::ChapitreComplementDADS()
{
    Liste l;
    l.titre = "Complément dads";
    l.largeurs = "40,20,15,20,20,20,15,20";
    l.alignements = "g,g,c,d,d,g,d,d";
    l.entete = {{"Nom", "Situation", "Nombre", "Date", "Date d'entrée", "Qualité", "Salaire", "Évolution"},
                {" ", "familiale", "d'enfant", "de", "dans", "", "annuel", "annuelle"},
                {" ", " ", "à charge", "naissance", "l'entreprise", "", "brut", "salaire"}};
    l.prefixe = "DADSCOL";
    // Unlike the IFC list, the count is used as it is: a stored 8 gives rows 1 to 8.
    l.lignes = ChaineEnEntier(LitVariable("DADSNB1"));
    // Column numbers follow the header: 4 and 5 are the birth and entry dates, 6 is the
    // left-aligned status, set off by three blanks from the right-aligned date before it, and 7 is
    // the salary. The others print as stored.
    l.cellule = [](int colonne, const std::string& valeur) -> std::string {
        if (colonne == 4 || colonne == 5)
            return DateAvecSeparateur(valeur, "/", false);
        if (colonne == 6)
            return "   " + valeur;
        if (colonne == 7)
            return FormatMontantTexte(valeur, false);
        return valeur;
    };
    imprimeListe(
        *this, [this](Tsimpression& i, const std::string& t) { openChapter(i, t + " ;  ;ORANGE", t + " "); }, l);
    newPageFlag = true;
}
