#pragma once

// The study reports through the preview's dispatcher, and the layout check of
// their pages.

#include "platform/page/LayoutCheck.h"
#include "platform/page/PageCanvas.h"
#include "print/RenduImpressions.h"
#include "reports/ReportBench.h"
#include "reports/studies/InstalleImpressionsEtudes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// One rendering of the requests queued in the bench's store, the classes
// registered as at start-up; its pages pass the layout check.
struct RenduEtudes {
    explicit RenduEtudes(ReportBench& b)
        : rendu(b.rtf)
    {
        InstalleImpressionsEtudes();
        TrieVariables();
        rendu.ConstruitListePages(flux);
        sansFauteDeMiseEnPage(flux.document());
    }
    const platform::page::RecordedDocument& pages() const { return flux.document(); }
    std::string texteDePage(size_t page) const
    {
        std::string s;
        for (const platform::page::PageOp& op : flux.document().pages.at(page).ops)
            if (const auto* t = std::get_if<platform::page::TextOp>(&op))
                s += t->text + "\n";
        return s;
    }
    std::string toutLeTexte() const
    {
        std::string s;
        for (size_t p = 0; p < flux.document().pages.size(); ++p)
            s += texteDePage(p);
        return s;
    }

    TRenduImpressions rendu;
    platform::page::PageRecorder flux;
};

// Whether the page holds a footer text (a chapter page, not a divider).
inline bool aUnPied(const platform::page::RecordedPage& page)
{
    for (const platform::page::PageOp& op : page.ops)
        if (const auto* t = std::get_if<platform::page::TextOp>(&op); t && t->footer && !t->text.empty())
            return true;
    return false;
}
