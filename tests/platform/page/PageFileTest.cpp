#include "platform/page/PageCanvas.h"
#include "platform/page/PageFile.h"
#include "platform/page/PageReplay.h"
#include "platform/page/Picture.h"
#include "support/TestSupport.h"

#include <QImage>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace platform::page;

namespace {

std::string number(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

std::string colour(const QColor& c)
{
    // Valid, held as RGB, and the components: a colour read back must match on all three.
    return std::to_string(c.isValid()) + ":" + std::to_string(c == c.toRgb()) + ":" + std::to_string(c.rgba64());
}

// Every field of every op, so that two recordings compare exactly.
std::string dump(const RecordedPage& page)
{
    std::string s = number(page.widthMm) + "x" + number(page.heightMm) + "\n";
    for (const PageOp& op : page.ops) {
        if (const auto* t = std::get_if<TextOp>(&op))
            s += "T " + number(t->xMm) + " " + number(t->yMm) + " " + std::to_string(static_cast<int>(t->align)) + " "
                + number(t->widthMm) + " " + std::to_string(reinterpret_cast<uintptr_t>(&*t->font)) + " "
                + std::to_string(t->footer) + " " + std::to_string(static_cast<int>(t->role)) + " " + t->text;
        else if (const auto* l = std::get_if<LineOp>(&op))
            s += "L " + number(l->x1Mm) + " " + number(l->y1Mm) + " " + number(l->x2Mm) + " " + number(l->y2Mm) + " "
                + colour(l->pen.color) + " " + std::to_string(static_cast<int>(l->pen.style)) + " " + number(l->pen.widthMm);
        else if (const auto* r = std::get_if<RectOp>(&op))
            s += "R " + number(r->rectMm.x()) + " " + number(r->rectMm.y()) + " " + number(r->rectMm.width()) + " "
                + number(r->rectMm.height()) + " " + colour(r->pen.color) + " " + std::to_string(static_cast<int>(r->pen.style))
                + " " + number(r->pen.widthMm) + " " + colour(r->brush.color) + std::to_string(r->brush.filled);
        else if (const auto* p = std::get_if<PictureOp>(&op))
            s += "P " + number(p->rectMm.x()) + " " + number(p->rectMm.y()) + " " + number(p->rectMm.width()) + " "
                + number(p->rectMm.height()) + " " + number(p->picture->widthMm()) + "x" + number(p->picture->heightMm())
                + " " + std::to_string(static_cast<int>(p->role));
        s += "\n";
    }
    return s;
}

std::vector<std::string> dumps(const PageSource& source)
{
    std::vector<std::string> v;
    for (int i = 0; i < source.pageCount(); ++i) {
        RecordedPage buffer;
        v.push_back(dump(source.page(i, buffer)));
    }
    return v;
}

// A report's drawing: texts in several fonts, colours and roles, table
// rows whose shaded cells wait beneath their run, lines, boxes, a picture
// (a legend), landscape pages, the page count. `pause` is called in the middle of pages, where
// the preview or an output may read the pages before the drawing goes on.
void draw(PageRecorder& r, const std::function<void()>& pause)
{
    const Picture logo = Picture::fromImage([] {
        QImage i(8, 8, QImage::Format_RGB32);
        i.fill(QColor(0, 90, 160));
        return i;
    }());
    for (int p = 1; p <= 9; ++p) {
        if (p > 1) {
            r.setOrientation(p % 4 == 0 ? 1 : 0);
            r.newPage();
        }
        r.setFont("Arial", 12);
        r.setBold(p % 2 == 0);
        r.setFontColor(QColor(40, 60, p * 20));
        r.gotoXY(20, 20);
        r.setTextRole(p == 2 ? TextRole::Band : TextRole::Body);
        r.printLeft("Page " + std::to_string(p) + " sur " + r.pageCountText() + ", éàç €", 20);
        r.setTextRole(p == 3 ? TextRole::Legend : TextRole::Body);
        r.setPen(QColor(200, 0, 0), PenStyle::Dash, 0.3);
        r.line(20, 25, 190, 25);
        r.setBrush(QColor(255, 102, 0));
        r.rectangle(20, 30, 60, 40);
        if (p == 3)
            r.drawPicture(logo, 150, 30, 170, 50);
        r.clearTabs();
        r.setTabShadeColor(QColor(220, 220, 240));
        r.setTab(20, Align::Left, 60, 1, 15, p % 3 == 0 ? 0 : 30);
        r.setTab(std::nullopt, Align::Right, 40, 1, 15, 20);
        r.gotoXY(20, 60);
        for (int row = 0; row < 12; ++row) {
            r.newLine();
            r.setFont("Calibri", 9);
            r.printTab("Ligne " + std::to_string(row));
            r.printTab(std::to_string(p * 1000 + row) + ",50");
            if (row == 5 && p % 2 == 1)
                pause(); // backgrounds of the run still pending
        }
        if (p % 3 == 2) {
            r.gotoFooter();
            r.printFooter("Page " + std::to_string(p), Align::Center);
        }
        if (p == 6)
            pause(); // at the end of a page
    }
    pause();
    r.restartJob(1); // the last page changes once read
    r.printLeft("fin", 20);
    // A page break after the last text leaves a blank page: it goes, and the
    // page before is drawn on again, once with the blank page read, once not.
    r.newPage();
    pause();
    EXPECT_TRUE(r.dropBlankLastPage());
    EXPECT_EQ(r.orientation(), 1);
    r.printLeft("suite", 40);
    r.newPage();
    EXPECT_TRUE(r.dropBlankLastPage());
    EXPECT_FALSE(r.dropBlankLastPage());
    r.printLeft("fin de la suite", 40);
}

} // namespace

TEST(PageFile, RecordsTheSamePagesAsMemory)
{
    PageRecorder memory;
    PageRecorder file(PageRecorder::Keep::File);
    draw(memory, [] {});
    int reads = 0;
    draw(file, [&] {
        // A read in the middle of a page: it shows the page as drawn so far.
        const PageSource& pages = file.pages();
        EXPECT_EQ(pages.pageCount(), file.pageCount());
        RecordedPage buffer;
        EXPECT_EQ(dump(pages.page(pages.pageCount() - 1, buffer)), dump(copyPages(pages).pages.back()));
        ++reads;
    });
    EXPECT_EQ(reads, 8);
    EXPECT_EQ(file.pageCount(), 9);
    EXPECT_EQ(file.currentPage(), 9);
    EXPECT_FALSE(file.pageIsBlank());
    EXPECT_THROW(file.document(), std::logic_error);

    const std::vector<std::string> expected = dumps(memory.pages());
    ASSERT_EQ(expected.size(), 9u);
    EXPECT_EQ(dumps(file.pages()), expected);
    for (int i = 0; i < 9; ++i) {
        const QSizeF size = file.pages().pageSizeMm(i);
        EXPECT_EQ(size, memory.pages().pageSizeMm(i)) << i;
        EXPECT_GT(file.pages().pageWeight(i), 0u);
    }

    // Read from several threads at once, as the PDF slices do.
    std::vector<std::vector<std::string>> seen(4);
    std::vector<std::thread> threads;
    for (auto& s : seen)
        threads.emplace_back([&file, &s] { s = dumps(file.pages()); });
    for (auto& t : threads)
        t.join();
    for (const auto& s : seen)
        EXPECT_EQ(s, expected);

    // The same images and the same PDF text, the page count included.
    for (const int i : {0, 2, 3, 8})
        EXPECT_EQ(renderPage(file.pages(), i, 30), renderPage(memory.pages(), i, 30)) << i;
    IFC_REQUIRE_TOOL("pdftotext");
    TempDir dir;
    std::string error;
    ASSERT_TRUE(writePdfInSlices(memory.pages(), dir.path() / "m.pdf", error, {}, 1)) << error;
    ASSERT_TRUE(writePdfInSlices(file.pages(), dir.path() / "f.pdf", error, {}, 3)) << error;
    const auto text = [](const std::filesystem::path& p) {
        std::string out;
        if (FILE* f = popen(("pdftotext -layout '" + p.string() + "' - 2>&1").c_str(), "r")) {
            char b[4096];
            for (size_t n; (n = fread(b, 1, sizeof b, f)) > 0;)
                out.append(b, n);
            pclose(f);
        }
        return out;
    };
    const std::string m = text(dir.path() / "m.pdf");
    EXPECT_NE(m.find("Page 9 sur 9"), std::string::npos) << m;
    EXPECT_EQ(text(dir.path() / "f.pdf"), m);

    // A new job starts an empty file.
    file.clear();
    EXPECT_EQ(file.pageCount(), 1);
    EXPECT_TRUE(file.pageIsBlank());
    EXPECT_EQ(file.pages().pageCount(), 1);
}

// Pages are written to the file a run at a time and read from memory until
// then: every page reads back as added, on either side of a write, and a
// last page taken back after its write is replaced.
TEST(PageFile, PagesReadTheSameWrittenOrHeld)
{
    const auto pageOf = [](size_t bytes, int n) {
        RecordedPage p;
        p.widthMm = n % 2 ? 297 : 210;
        p.heightMm = n % 2 ? 210 : 297;
        TextOp t;
        t.xMm = n;
        t.text = std::string(bytes, static_cast<char>('a' + n % 26));
        p.ops.emplace_back(std::move(t));
        p.ops.emplace_back(LineOp{1, 2, 3, static_cast<double>(n), Pen{}});
        return p;
    };
    PageFile file;
    std::vector<RecordedPage> expected;
    const auto add = [&](size_t bytes) {
        expected.push_back(pageOf(bytes, static_cast<int>(expected.size())));
        file.add(expected.back());
    };
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(file.pageCount(), static_cast<int>(expected.size()));
        for (int i = 0; i < file.pageCount(); ++i) {
            RecordedPage buffer;
            EXPECT_EQ(dump(file.page(i, buffer)), dump(expected[static_cast<size_t>(i)])) << i;
        }
    };
    const size_t third = PageFile::kBatchBytes / 3 + 1;
    add(third);
    add(third);
    check("held, not written");
    add(third); // past the batch: the three are written
    check("written");
    file.dropLast(); // written and the last
    expected.pop_back();
    add(10);
    check("a written last page replaced");
    add(third);
    file.dropLast(); // held
    expected.pop_back();
    check("a held last page taken back");
    for (int i = 0; i < 40; ++i)
        add(PageFile::kBatchBytes / 16 + static_cast<size_t>(i));
    add(PageFile::kBatchBytes * 2); // larger than a run by itself
    add(0);
    check("many runs");
}

// A page that cannot be kept (the temporary folder full) is a failure of
// its own kind, said in French, and the pages kept before it stay readable.
TEST(PageFile, APageThatCannotBeWrittenStopsWithAFrenchReason)
{
    PageRecorder file(PageRecorder::Keep::File);
    int pages = 1;
    try {
        const LimiteTailleFichiers limite(64 * 1024);
        for (; pages < 10000; ++pages) {
            for (int line = 0; line < 40; ++line) {
                file.gotoXY(20, 20 + line * 6);
                file.printLeft("Ligne " + std::to_string(line) + " de la page " + std::to_string(pages), 20);
            }
            file.newPage();
        }
        FAIL() << "no failure in " << pages << " pages";
    } catch (const PagesNonConservees& e) {
        const std::string why = e.what();
        EXPECT_NE(why.find("impossible d'écrire le fichier des pages dans le dossier temporaire"), std::string::npos) << why;
        EXPECT_NE(why.find("le fichier dépasse la taille permise"), std::string::npos) << why;
    }
    EXPECT_GT(pages, 2);
    RecordedPage buffer;
    const PageSource& kept = file.pages();
    ASSERT_GE(kept.pageCount(), 2);
    EXPECT_FALSE(kept.page(0, buffer).ops.empty());
}

// A PDF that cannot be written to its end is not left behind, whether one
// writer or several slices and their join wrote it: here every write past
// a few kilobytes fails for want of room. A path that leads to a device is
// not written at all.
TEST(PageFile, APdfNotWrittenWhollyIsRemovedAndSaid)
{
    PageRecorder memory;
    draw(memory, [] {});
    TempDir dir;
    for (const int slices : {1, 3}) {
        SCOPED_TRACE(slices);
        const std::filesystem::path pdf = dir.path() / ("plein" + std::to_string(slices) + ".pdf");
        std::string error;
        {
            const LimiteTailleFichiers limite(2048);
            EXPECT_FALSE(writePdfInSlices(memory.pages(), pdf, error, {}, slices));
        }
        // One writer fails in the file's folder, slices in the temporary one.
        EXPECT_NE(error.find(slices == 1 ? "dans le dossier « " + dir.path().string() + " » : écriture interrompue"
                                         : std::string("dans le dossier temporaire")),
                  std::string::npos)
            << error;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

        const std::filesystem::path device = dir.path() / ("appareil" + std::to_string(slices) + ".pdf");
        std::filesystem::create_symlink("/dev/full", device);
        EXPECT_FALSE(writePdfInSlices(memory.pages(), device, error, {}, slices));
        EXPECT_NE(error.find("ce n'est pas un fichier"), std::string::npos) << error;
        EXPECT_TRUE(std::filesystem::is_symlink(device));
        EXPECT_TRUE(std::filesystem::exists("/dev/full"));
        std::filesystem::remove(device);
    }
    // Within the limit the same pages are written whole.
    std::string error;
    EXPECT_TRUE(writePdfInSlices(memory.pages(), dir.path() / "juste.pdf", error, {}, 3)) << error;
}
