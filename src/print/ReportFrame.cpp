/*
 * Prints a report from its Settings: an optional divider page, then each chapter whose flag is "O"
 * in a comma-separated selection, with the headers and footers around them.
 * LanceImpressionMemorisee first passes the selection through a table kept by document prefix,
 * which maps the shorter list rebuilt from the page ticks back to the original items, and then
 * calls LanceImpression. The lines written with AjouteTitre carry the headings and chapter
 * numbers.
 */
#include "print/ReportFrame.h"

#include "platform/page/PageCanvas.h"
#include "print/Numerotation.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/DictionnaireImpression.h"
#include "platform/text/Encodage.h"
#include "services/FormatFrancais.h"

#include <algorithm>

const char* const ReportFrame::Selection24 = "O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O";
const char* const ReportFrame::Selection20 = "O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,O,";
const char* const ReportFrame::Disclaimer = "Le présent document reprend l'ensemble des informations que vous avez "
                                            "communiquées, il ne saurait avoir valeur d'expertise";

// Items are numbered from 1, so item 3 is read at index 2. A number outside the list, or a flag
// other than exactly "O", counts as not selected.
bool ReportFrame::selected(const std::vector<std::string>& items, int item)
{
    return item >= 1 && static_cast<size_t>(item) <= items.size() && items[static_cast<size_t>(item) - 1] == "O";
}

std::string ReportFrame::bodyRow(int r)
{
    return r % 2 ? "(L)(G94)(T9)()(RTF_NOIR)/" : "(L)(G90)(T9)()(RTF_NOIR)/";
}

// The tables belong to the print: they are kept in its value store, by
// document prefix.
ReportFrame::TableMemoire ReportFrame::Memoire(const std::string& prefixe)
{
    TableMemoire table;
    // Copies no more than the shorter of the two holds, so a stored list of another length cannot
    // overrun the table.
    if (const std::vector<std::string>* gardee = MemoireDocumentConnue(prefixe))
        std::copy_n(gardee->begin(), std::min(gardee->size(), table.size()), table.begin());
    return table;
}

void ReportFrame::VideMemoire()
{
    VideMemoiresDocuments();
}

// The first call for a prefix records the flags and returns them unchanged; an empty memoire[0]
// marks that state. Later calls receive one flag for each group printed the first time and spread
// them back over the original items. Index 63 is reached, so NombreItems must be at least 64.
std::vector<std::string> ReportFrame::appliqueMemoire(const std::string& prefixe, std::vector<std::string> items)
{
    items.resize(NombreItems);
    std::vector<std::string>& memoire = MemoireDocument(prefixe);
    memoire.resize(NombreItems);
    if (memoire[0].empty()) {
        for (size_t i = 1; i <= 61; ++i)
            memoire[i] = items[i + 2];
        memoire[kMemoireIntercalaire] = items[2];
        memoire[0] = "OK";
        return items;
    }
    // The rebuilt flags follow the page groups the first rendering printed:
    // the divider's first when it printed, else the first chapter's.
    const std::vector<std::string> donnes = items;
    // Next given flag to hand out. If the divider was printed, index 2 is its own flag and the
    // chapters start at index 3; if not, index 2 already belongs to the first printed chapter.
    size_t suivant = 2; // item 3
    if (memoire[kMemoireIntercalaire] == "O")
        ++suivant;
    else
        items[2] = memoire[kMemoireIntercalaire];
    // Only chapters stored as "O" use up a given flag. With the divider printed and stored
    // chapters O,N,O, given flags O,N,O from index 2 leave the divider at O, the first chapter at
    // N, the second at its stored N and the third at O. Missing flags become empty, hence
    // unselected.
    for (size_t i = 1; i <= 61; ++i)
        items[i + 2] = memoire[i] != "O" ? memoire[i] : suivant < donnes.size() ? donnes[suivant++]
                                                                                : std::string();
    return items;
}

// The backslash separates the cells, so one inside a cell is turned into a slash first: the cells
// a\b and c give a/b\c.
std::string ReportFrame::closingCells(const std::vector<std::string>& cellules)
{
    std::string texte;
    for (size_t k = 0; k < cellules.size(); ++k) {
        std::string cellule = cellules[k];
        std::replace(cellule.begin(), cellule.end(), '\\', '/');
        texte += (k ? "\\" : "") + cellule;
    }
    return texte;
}

std::vector<std::string> ReportFrame::selectionItems(const std::string& selection)
{
    std::vector<std::string> items(NombreItems);
    const std::string texte = SupprimeEspaces(selection);
    if (!texte.empty())
        DecoupeVirgule(texte, items, NombreItems);
    return items;
}

void ReportFrame::LanceImpressionMemorisee(const std::string& selection,
                                           const std::function<void(std::vector<std::string>&)>& absents)
{
    FixeCodeCourant(PrefixeDocument);
    std::string choix = selection;
    // The given selection comes first, then the default of the settings, then the variable IWCODE.
    if (choix.empty()) {
        const std::string defaut = settings().defaultSelection;
        choix = defaut.empty() ? LitVariable("IWCODE") : defaut;
    }
    std::vector<std::string> items = selectionItems(choix);
    // Only the first rendering's items name the chapters.
    if (absents && Memoire(PrefixeDocument)[0].empty())
        absents(items);
    // Even when each flag is empty the joined text holds commas, so LanceImpression does not
    // mistake it for a missing selection and print the default.
    std::string texte;
    for (const std::string& item : appliqueMemoire(std::move(items)))
        texte += item + ",";
    LanceImpression(texte);
}

void ReportFrame::LanceImpression(const std::string& selection)
{
    Tsimpression impression(*this);
    impression.ChargePolices();
    FixeCodeCourant(PrefixeDocument);
    Settings reglages = settings();
    std::string choix = selection;
    if (choix.empty())
        choix = reglages.defaultSelection.empty() ? LitVariable("IWCODE") : reglages.defaultSelection;
    Items = selectionItems(choix);

    if (reglages.divider)
        intercalaire(reglages, Items);
    // From here on this local name hides the method intercalaire, so the call above has to come
    // first.
    const bool intercalaire = reglages.divider && selected(Items, 3);
    // The divider's line carries number 1, so chapters start at 2. Only printed chapters advance
    // the counter: with the first and third ticked, they get 2 and 3.
    CompteurChapitres = 2;
    for (const Chapter& chapitre : reglages.chapters) {
        if (chapitre.listOnly || !selected(Items, chapitre))
            continue;
        if (newPageFlag)
            impression.SautDePage(false, chapitre.orientation);
        if (chapitre.draw)
            chapitre.draw();
        ++CompteurChapitres;
        // A negative orientationAfter means no closing break, and without a printed divider the
        // break is left out too.
        if (intercalaire && chapitre.orientationAfter >= 0)
            impression.SautDePage(false, chapitre.orientationAfter);
    }
    // A two-column block a chapter left open would hold the next document.
    if (blocColonnes())
        FinColonnes();
}

std::string ReportFrame::dividerText(const Settings& reglages, const std::vector<std::string>& items)
{
    std::string texte = "ORANGE;" + reglages.dividerTitle + ";" + reglages.dividerLine + ";";
    // A chapter is named when its own item or the one in listedFor is ticked. Two such chapters A
    // and B give "ORANGE;title;line;A;B;", where title and line come from the settings.
    for (const Chapter& chapitre : reglages.chapters)
        if (chapitre.listed && (selected(items, chapitre) || selected(items, chapitre.listedFor)))
            texte += chapitre.label + ";";
    return texte;
}

void ReportFrame::Intercalaire(const std::vector<std::string>& items)
{
    intercalaire(settings(), items);
}

void ReportFrame::intercalaire(const Settings& reglages, const std::vector<std::string>& items)
{
    // Written even when the divider is not ticked, so that the document still has its heading
    // above the chapter lines.
    AjouteTitre("IMP_" + reglages.title);
    if (!selected(items, 3))
        return;
    AjouteTitre(reglages.dividerHeading + ";" + Code + ";1");
    Tsimpression impression(*this);
    impression.SautDePage(false, 0);
    impression.EntetePiedPage("1,2");
    impression.ExecuteCommande("INTERCALAIRE", dividerText(reglages, items));
    // Makes the first chapter start on a page of its own instead of on the divider.
    newPageFlag = true;
}

void ReportFrame::openChapter(Tsimpression& impression, const std::string& titre, const std::string& label,
                              float limitMm, bool limitAfterTitle, int number)
{
    impression.EntetePiedPage("1,1");
    // The limit is set either before or after the title is drawn, so limitAfterTitle decides
    // whether the title itself is laid out under the new limit.
    if (!limitAfterTitle)
        impression.LimiteBasPage = limitMm;
    impression.ExecuteCommande("Titre", titre);
    // A negative number stands for the running chapter counter.
    AjouteTitre(label + ";" + Code + ";" + std::to_string(number >= 0 ? number : CompteurChapitres));
    if (limitAfterTitle)
        impression.LimiteBasPage = limitMm;
}

void ReportFrame::EnTete(int)
{
    Tsimpression impression(*this);
    impression.AppliqueStyle("ENTETE1");
    EcritEntete("", 1);
    EcritEntete("", 2);
    impression.AppliqueStyle("TEXTE2");
}

std::string ReportFrame::datesLine()
{
    return "Situation arrêtée au : " + DateImprimee(DateTravail, false) + "   -   " + "Dossier imprimé le : "
        + DateImprimee(DateSysteme(), false);
}

void ReportFrame::secondFooterLine(Tsimpression& impression, const std::string& left, const std::string& right)
{
    // Five millimetres below the first line; the section is put back after.
    platform::page::PageCanvas& canevas = Canevas;
    const double gauche = canevas.sectionLeft(), droite = canevas.sectionRight();
    const double haut = canevas.sectionTop(), bas = canevas.sectionBottom();
    // The section is stretched by the same 5 mm the position moves down, so that the second line
    // still falls inside it.
    canevas.setSection(gauche, droite, haut, bas + 5);
    canevas.gotoXY(canevas.marginLeft(), canevas.yPos() + 5);
    Rtf.FinParagraphe();
    impression.AppliqueStyle("PIED1");
    EcritPied(left, 1);
    if (!right.empty()) {
        impression.AppliqueStyle("PIED2");
        EcritPied(right, 2);
    }
    canevas.setSection(gauche, droite, haut, bas);
}

std::string ReportFrame::footerCompany()
{
    return LitVariable("NOMSOCIETE");
}

void ReportFrame::PiedPage(int genre)
{
    Tsimpression impression(*this);
    impression.AppliqueStyle("PIED1");
    // These three kinds write both footer parts empty. Each other kind prints the disclaimer on
    // the left and the dates on a second line; kind 11 adds the chapter and its page number there,
    // and kinds other than 1 and 11 show page and page count on the right.
    if (genre == 2 || genre == 12 || genre == 22) {
        EcritPied("", 1);
        EcritPied("", 2);
    } else {
        EcritPied(Disclaimer, 1);
        impression.AppliqueStyle("PIED2");
        if (genre == 1) {
            EcritPied(footerCompany(), 2);
            secondFooterLine(impression, datesLine(), {});
        } else if (genre == 11) {
            EcritPied(OptionsNumerotation.NomDossier, 2);
            // The cut to 110 characters covers the label and the 10 characters opening the page
            // tag, which leaves 100 for the label. The number and the closing of the tag are added
            // after the cut.
            const std::string chapitre = CoupeCaracteres(OptionsNumerotation.LibelleNumerotation + " - <%page;", 110);
            secondFooterLine(
                impression, datesLine(), chapitre + NumeroPageSuivant(OptionsNumerotation.CompteurPage) + "%>");
        } else {
            EcritPied("Page <%page%>/<%nbpage%>", 2);
            secondFooterLine(impression, datesLine(), {});
        }
    }
    impression.AppliqueStyle("TEXTE1");
}
