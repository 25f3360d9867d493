#pragma once

#include "platform/page/PageTypes.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::page {

class PageFile;
class Picture;

// A tab stop of the current line: a table cell when it has borders or shading.
struct TabStop {
    double posMm = 0;
    Align align = Align::Left;
    double widthMm = 0;
    double marginMm = 0; // inner margin on each side
    int borders = 0; // 1 left, 2 right, 4 top, 8 bottom
    int shadePercent = 0;
    QColor shadeColor = Qt::white;
    Pen pen; // the pen set when the tab was defined draws its borders
};

// The page-drawing interface reports use, in millimetres from the top-left
// corner of the page. It keeps the report engine's cursor model: a current
// position (x, and y as the baseline of the current line), a line height
// taken from the font, a writing section inside the margins, tab stops, saved
// fonts, a pen and a brush. Page headers and footers are drawn by the caller
// on each page; nothing is added to a page on its own.
class PageCanvas {
public:
    virtual ~PageCanvas() = default;

    // Page and job.
    virtual void setOrientation(int orientation) = 0; // 0 portrait, 1 landscape; from the next page on
    virtual int orientation() const = 0;
    // Starts the job again in the given orientation, without a new page: the
    // current page takes the orientation (used before the body is drawn).
    virtual void restartJob(int orientation) = 0;
    virtual void resetState() = 0; // font, pen, brush and tabs to defaults
    virtual void newPage() = 0;
    virtual double pageWidthMm() const = 0;
    virtual double pageHeightMm() const = 0;
    virtual int currentPage() const = 0; // from 1
    // Nothing drawn on the current page yet.
    virtual bool pageIsBlank() const = 0;
    virtual int pageCount() const = 0;
    // The page-count field: a mark replaced when the pages are drawn.
    virtual std::string pageCountText() const = 0;
    virtual std::string jobDateText() const = 0; // "dd/mm/yy"

    // Margins and the writing section.
    virtual void setMargins(double leftMm, double topMm, double rightMm, double bottomMm) = 0;
    virtual double marginLeft() const = 0;
    virtual double marginTop() const = 0;
    virtual double marginRight() const = 0;
    virtual double marginBottom() const = 0;
    virtual void setSection(double leftMm, double rightMm, double topMm, double bottomMm) = 0;
    virtual void resetSection() = 0; // the section back to the margins
    virtual double sectionLeft() const = 0;
    virtual double sectionRight() const = 0;
    virtual double sectionTop() const = 0;
    virtual double sectionBottom() const = 0;

    // Cursor.
    virtual double xPos() const = 0;
    virtual double yPos() const = 0;
    virtual void gotoXY(double xMm, double yMm) = 0;
    virtual void newLine() = 0;
    virtual double lineHeightMm() const = 0;
    virtual void adjustLine() = 0; // the current line grows to the current font
    virtual void home() = 0; // first line and column of the section
    virtual void gotoHeader() = 0; // first line inside the margins
    virtual void gotoFooter() = 0; // last line above the bottom margin
    // The lowest point the body of the current page may reach: once its
    // footer's texts are drawn, kFooterClearanceMm above their top, else the
    // section's bottom.
    virtual double bodyBottomMm() const = 0;

    // Text. Each leaves x after the text.
    virtual void print(std::string_view text) = 0;
    virtual void printLeft(std::string_view text, double xMm) = 0;
    virtual void printRight(std::string_view text, double xMm) = 0;
    virtual void printCenter(std::string_view text, double xMm) = 0;
    virtual void printJustify(std::string_view text, double xMm, double widthMm) = 0;
    // A header or footer text on the current line, placed between the margins.
    virtual void printHeader(std::string_view text, Align align) = 0;
    virtual void printFooter(std::string_view text, Align align) = 0;
    virtual double textWidthMm(std::string_view text) const = 0;

    // Fonts.
    virtual void setFont(const std::string& face, double sizePt) = 0;
    virtual const FontSpec& font() const = 0;
    virtual void setFontSize(double sizePt) = 0;
    virtual void setBold(bool on) = 0;
    virtual void setItalic(bool on) = 0;
    virtual void setUnderline(bool on) = 0;
    virtual void setFontColor(const QColor& color) = 0;
    virtual void saveFont(int number) = 0;
    virtual bool restoreFont(int number) = 0;

    // Tab stops. A position of nullopt places the tab just after the previous one.
    virtual void setTab(std::optional<double> posMm, Align align, double widthMm, double marginMm, int borders,
                        int shadePercent)
        = 0;
    virtual void setTabShadeColor(const QColor& color) = 0;
    virtual void clearTabs() = 0;
    // The text in the next tab's cell. It may run over the next cells, never
    // out of the table's drawn cells; with `before` and `after` (0 or more),
    // over that many cells on each side at most (the blank ones beside it):
    // a text wider than its room is drawn smaller.
    virtual void printTab(std::string_view text) = 0;
    virtual void printTab(std::string_view text, int before, int after) = 0;

    // Drawing.
    virtual void setPen(const QColor& color, PenStyle style, double widthMm) = 0;
    virtual void setBrush(const QColor& color, bool filled = true) = 0;
    virtual void line(double x1Mm, double y1Mm, double x2Mm, double y2Mm) = 0;
    virtual void rectangle(double x1Mm, double y1Mm, double x2Mm, double y2Mm) = 0;
    virtual void drawPicture(const Picture& picture, double x1Mm, double y1Mm, double x2Mm, double y2Mm) = 0;

    // The role of the texts and pictures drawn from now on (Body after
    // resetState).
    virtual void setTextRole(TextRole role) = 0;
    virtual TextRole textRole() const = 0;

    // The end of a page carried to the next one: how many ops the current
    // page holds, the ops from `from` on taken off it, and ops added to the
    // current page moved down by dyMm.
    virtual size_t opCount() const = 0;
    virtual std::vector<PageOp> takeOps(size_t from) = 0;
    virtual void putOps(std::vector<PageOp> ops, double dyMm) = 0;
};

// The canvas that records every page as a display list: the snapshot
// replayed on screen, printer and PDF. It keeps its pages in memory, or, on a
// page file, writes each page there once the next one starts and keeps only
// the current page in memory, so that a rendering of any length takes the
// same room.
class PageRecorder final : public PageCanvas {
public:
    enum class Keep { Memory,
                      File };
    explicit PageRecorder(Keep keep = Keep::Memory);
    ~PageRecorder() override;
    PageRecorder(PageRecorder&&) noexcept;
    PageRecorder& operator=(PageRecorder&&) noexcept;

    // Every page recorded so far, the current one included; the recorder may
    // go on drawing afterwards. Throws std::runtime_error when the page file
    // cannot be written.
    const PageSource& pages() const;
    // The pages in memory (Keep::Memory only; std::logic_error otherwise).
    const RecordedDocument& document() const;
    RecordedDocument takeDocument();
    // Starts an empty job (the pages of a previous rendering are dropped).
    void clear();
    void setJobDate(const QDate& date) { document_.jobDate = date; }

    void setOrientation(int orientation) override;
    int orientation() const override { return orientation_; }
    void restartJob(int orientation) override;
    void resetState() override;
    void newPage() override;
    double pageWidthMm() const override;
    double pageHeightMm() const override;
    int currentPage() const override { return filed_ + static_cast<int>(document_.pages.size()); }
    bool pageIsBlank() const override { return page().ops.empty() && fills_.empty() && cells_.empty(); }
    // Drops the last page when it is blank and not the only one.
    bool dropBlankLastPage();
    int pageCount() const override { return currentPage(); }
    std::string pageCountText() const override { return kPageCountMark; }
    std::string jobDateText() const override;

    void setMargins(double leftMm, double topMm, double rightMm, double bottomMm) override;
    double marginLeft() const override { return marginLeft_; }
    double marginTop() const override { return marginTop_; }
    double marginRight() const override { return marginRight_; }
    double marginBottom() const override { return marginBottom_; }
    void setSection(double leftMm, double rightMm, double topMm, double bottomMm) override;
    void resetSection() override;
    double sectionLeft() const override { return sectionLeft_; }
    double sectionRight() const override { return sectionRight_; }
    double sectionTop() const override { return sectionTop_; }
    double sectionBottom() const override { return sectionBottom_; }

    double xPos() const override { return x_; }
    double yPos() const override { return y_; }
    void gotoXY(double xMm, double yMm) override;
    void newLine() override;
    double lineHeightMm() const override { return lineHeight_; }
    void adjustLine() override;
    void home() override;
    void gotoHeader() override;
    void gotoFooter() override;
    double bodyBottomMm() const override;

    void print(std::string_view text) override;
    void printLeft(std::string_view text, double xMm) override;
    void printRight(std::string_view text, double xMm) override;
    void printCenter(std::string_view text, double xMm) override;
    void printJustify(std::string_view text, double xMm, double widthMm) override;
    void printHeader(std::string_view text, Align align) override;
    void printFooter(std::string_view text, Align align) override;
    double textWidthMm(std::string_view text) const override;

    void setFont(const std::string& face, double sizePt) override;
    const FontSpec& font() const override { return font_; }
    void setFontSize(double sizePt) override;
    void setBold(bool on) override;
    void setItalic(bool on) override;
    void setUnderline(bool on) override;
    void setFontColor(const QColor& color) override;
    void saveFont(int number) override;
    bool restoreFont(int number) override;

    void setTab(std::optional<double> posMm, Align align, double widthMm, double marginMm, int borders,
                int shadePercent) override;
    void setTabShadeColor(const QColor& color) override { tabShade_ = color; }
    void clearTabs() override;
    void printTab(std::string_view text) override;
    void printTab(std::string_view text, int before, int after) override;
    const std::vector<TabStop>& tabs() const { return tabs_; }

    void setPen(const QColor& color, PenStyle style, double widthMm) override;
    void setBrush(const QColor& color, bool filled = true) override;
    void line(double x1Mm, double y1Mm, double x2Mm, double y2Mm) override;
    void rectangle(double x1Mm, double y1Mm, double x2Mm, double y2Mm) override;
    void drawPicture(const Picture& picture, double x1Mm, double y1Mm, double x2Mm, double y2Mm) override;

    void setTextRole(TextRole role) override { role_ = role; }
    TextRole textRole() const override { return role_; }

    size_t opCount() const override;
    std::vector<PageOp> takeOps(size_t from) override;
    void putOps(std::vector<PageOp> ops, double dyMm) override;

private:
    RecordedPage& page();
    const RecordedPage& page() const { return document_.pages.back(); }
    // The op built in place at the end of the page (no copy of a whole op).
    template <typename Op>
    void add(Op&& op);
    template <typename Op>
    void addCell(Op&& op);
    void addCellFill(PageOp op);
    // The pending cell backgrounds into the page's ops at cellFillAt_, then
    // the cell ops waiting behind them.
    void placeFills() const;
    void text(std::string_view text, double xMm, Align align, double widthMm = 0, bool cell = false,
              bool footer = false);
    // The text's op only: the pen is not moved.
    void recordText(std::string_view text, double xMm, Align align, double widthMm, bool cell, bool footer);
    double lineTop() const;

    // Mutable: the const reader places the pending cell backgrounds first.
    mutable RecordedDocument document_;
    // Keep::File: the finished pages; the current page is written there too
    // when the pages are read (currentFiled_), and taken back before it changes.
    Keep keep_;
    std::unique_ptr<PageFile> file_;
    int filed_ = 0; // pages in the file before the current one
    mutable bool currentFiled_ = false;
    int orientation_ = 0;
    double marginLeft_ = 0, marginTop_ = 0, marginRight_ = 0, marginBottom_ = 0;
    double sectionLeft_ = 0, sectionRight_ = 210, sectionTop_ = 0, sectionBottom_ = 297;
    double x_ = 0, y_ = 0;
    double lineHeight_ = 0;
    static constexpr double kNoFooter = 1e9;
    double footerTop_ = kNoFooter; // in mm, the top of the current page's footer texts
    FontSpec font_;
    FontRef fontRef_; // font_ when the last text was recorded
    std::map<int, FontSpec> savedFonts_;
    std::vector<TabStop> tabs_;
    // The extent of the tab stops that draw a cell (filled other than white,
    // or bordered), kept as the stops are set: the least left edge, the
    // greatest right edge; none when no stop draws.
    bool tabsDrawn_ = false;
    double drawnLeftMm_ = 0, drawnRightMm_ = 0;
    size_t nextTab_ = 0;
    QColor tabShade_ = Qt::white;
    Pen pen_;
    Brush brush_;
    TextRole role_ = TextRole::Body;
    // Where the cell backgrounds of the current run go in the page's ops;
    // they wait in fills_, in order, and go in with one insertion when the
    // run ends (instead of one insertion, moving every later op, each).
    mutable size_t cellFillAt_ = 0;
    mutable std::vector<PageOp> fills_;
    // The cell ops recorded after the run's first pending background, in
    // order: they go in after the backgrounds.
    mutable std::vector<PageOp> cells_;
};

} // namespace platform::page
