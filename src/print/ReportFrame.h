#pragma once

#include "print/Timp_rtf_document.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class Tsimpression;

// The frame every report class derives: the print run with its chapter
// selection, the divider page, the chapter opening, the empty page header and
// the page footer. A report states its settings and draws its chapters; the
// rest is here once, for the audit and the study reports alike.
//
// Chapter selection: comma-separated items, blanks removed, at most 64,
// item 1 first; an item selects only when it is exactly "O". Items 1 and 2
// are read by nobody, item 3 gates the divider page, items 4 onward the
// chapters.
class ReportFrame : public Timp_rtf_document {
public:
    using Timp_rtf_document::Timp_rtf_document;

    // Default selections: 24 items, and the 20 items of the older reports
    // (with their final comma).
    static const char* const Selection24;
    static const char* const Selection20;
    static constexpr int NombreItems = 64;

    struct Chapter {
        Chapter(int item_, int orientation_, std::function<void()> draw_)
            : item(item_)
            , orientation(orientation_)
            , draw(std::move(draw_))
        {
        }
        // Listed on the divider with `label`.
        Chapter& listedAs(std::string label_)
        {
            listed = true;
            label = std::move(label_);
            return *this;
        }

        // Listed on the divider also when `item_` is selected (one line for
        // two chapters).
        Chapter& listedAlsoFor(int item_)
        {
            listedFor = item_;
            return *this;
        }

        int item = 4; // selection item that gates it
        int otherItem = 0; // a second item that also selects it; 0 none
        // The items from `item` up to this one all select it (the divider
        // line of a chapter drawn once per person, each under an item of
        // its own); 0 none.
        int lastItem = 0;
        int orientation = 0; // 0 portrait, 1 landscape
        std::function<void()> draw;
        bool listed = false; // the divider lists it with `label`
        std::string label; // its line on the divider (";" is added)
        int listedFor = 0; // a second item that lists it, 0 none
        // A page break in this orientation after the chapter, when the
        // divider printed; -1 none.
        int orientationAfter = -1;
        // Only a line of the divider: never drawn (the chapters it stands for
        // follow with their own entries).
        bool listOnly = false;
    };

    struct Settings {
        std::string title; // the report heading is "IMP_" + title
        // Taken when the selection is empty; empty: the selection stored
        // under the document prefix and "IWCODE".
        std::string defaultSelection = Selection24;
        bool divider = true; // false: no divider step at all
        // The divider page's outline label (its entry is label;kind;1).
        std::string dividerHeading = "Entête de chapitre...";
        // Divider text: "ORANGE;" + dividerTitle + ";" + dividerLine + ";",
        // then the listed chapters' labels.
        std::string dividerTitle;
        std::string dividerLine;
        std::vector<Chapter> chapters;
    };

    void Imprimer(const std::string& selection) override { LanceImpression(selection); }
    void EnTete(int genre) override;
    void PiedPage(int genre) override;

    // The print run through the selection memory of the document prefix: an
    // empty selection takes the default one, or the stored one when there is
    // none. At the first rendering, `absents` may set to "N" the selected
    // items whose chapter the data leave out, before the memory is filled.
    void LanceImpressionMemorisee(const std::string& selection,
                                  const std::function<void(std::vector<std::string>&)>& absents = {});
    // The print run: selection, divider, then each selected chapter on a new
    // page in its orientation; the chapter counter is 2 after the divider
    // step and goes up by 1 after each printed chapter.
    void LanceImpression(const std::string& selection);
    // The report heading always; the divider page when item 3 is "O".
    void Intercalaire(const std::vector<std::string>& items);

    // The text of the "INTERCALAIRE" command for these items.
    std::string dividerText(const std::vector<std::string>& items) { return dividerText(settings(), items); }
    static std::string dividerText(const Settings& reglages, const std::vector<std::string>& items);
    // The items of a selection (64 texts; empty ones past the last).
    static std::vector<std::string> selectionItems(const std::string& selection);
    static bool selected(const std::vector<std::string>& items, int item);
    // A selection the preview rebuilt from its page list (one flag per page
    // group printed): it starts with the kind code, a request's with a flag.
    bool selectionReconstruite(const std::string& selection) const
    {
        return !Code.empty() && selection.rfind(Code + ",", 0) == 0;
    }
    static bool selected(const std::vector<std::string>& items, const Chapter& chapitre)
    {
        for (int item = chapitre.item; item <= std::max(chapitre.item, chapitre.lastItem); ++item)
            if (selected(items, item))
                return true;
        return chapitre.otherItem > 0 && selected(items, chapitre.otherItem);
    }

    // Selection memory, one table per document prefix. Entry 0 is the marker
    // ("OK" once filled), entries 1 to 61 the items 4 to 64 of the request's
    // first rendering, entry `kMemoireIntercalaire` its item 3 (the divider).
    // Later renderings (the preview rebuilds, from the outline of the first
    // rendering, one item per page group printed) read their items from item
    // 3 as flags of the remembered "O" items in order, the divider's first:
    // a document that printed no divider gives its first flag to its first
    // chapter. The table keeps the first rendering's items. A report passes
    // "N" for a selected chapter its data leave out, so that the memory holds
    // what printed.
    using TableMemoire = std::array<std::string, NombreItems>;
    static constexpr size_t kMemoireIntercalaire = 62;
    // A copy of the table of that prefix (empty when none).
    static TableMemoire Memoire(const std::string& prefixe);
    // Empties every table: before each new print request (a print's value
    // store starts with none).
    static void VideMemoire();
    // The items after the table of that prefix was filled or applied.
    static std::vector<std::string> appliqueMemoire(const std::string& prefixe, std::vector<std::string> items);
    std::vector<std::string> appliqueMemoire(std::vector<std::string> items)
    {
        return appliqueMemoire(PrefixeDocument, std::move(items));
    }

    // The default text of a closing table row, which is drawn when it is
    // defined: its cells joined by "\\" (a "\\" inside a cell is written "/").
    static std::string closingCells(const std::vector<std::string>& cellules);

    // The style of body row r of a standard table: shaded "G94" when r is
    // odd, "G90" when even; the column definition follows.
    static std::string bodyRow(int r);

    // The footer's texts.
    static const char* const Disclaimer;
    // "Situation arrêtée au :" with the working date, then the print date.
    static std::string datesLine();

    // The selection items of the last print run.
    const std::vector<std::string>& items() const { return Items; }

    int32_t CompteurChapitres = 0;
    // A chapter is preceded by a page break while it is set: set at creation
    // and by each divider and chapter, never cleared.
    bool newPageFlag = true;

protected:
    // Read once per print run, after the document prefix became current (the
    // settings may hold values of the store). Start values are read here.
    virtual Settings settings() = 0;

    // Chapter opening on the chapter's interpreter: page kinds "1,1", the
    // table page-break limit (in mm; set after the title when `limitAfterTitle`,
    // so that it also holds under the 2015 styles), the "Titre" command and the
    // outline entry label;kind;number, where number is the chapter counter
    // unless `number` is 0 or more.
    void openChapter(Tsimpression& impression, const std::string& titre, const std::string& label,
                     float limitMm = 240, bool limitAfterTitle = false, int number = -1);

    std::vector<std::string> Items; // the selection of the current print run

    // The company the first footer kind names.
    virtual std::string footerCompany();

private:
    void intercalaire(const Settings& reglages, const std::vector<std::string>& items);
    void secondFooterLine(Tsimpression& impression, const std::string& left, const std::string& right);
};
