#pragma once

#include "print/ListePages.h"
#include "print/Timp_rtf_document.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;
class Trtf_parseur;
namespace platform::page {
class PageCanvas;
class PageRecorder;
} // namespace platform::page

// One document of a rendering, in request order. A request whose kind is
// known but whose class is not built holds no document: the page list says
// that the document is not available.
struct DocumentImpression {
    std::string Code; // kind code as requested
    std::string Prefixe; // at most 14 characters
    std::unique_ptr<Timp_rtf_document> Document;
    // Lines of ListeTitres the document wrote in the last rendering.
    size_t DebutTitres = 0;
    size_t FinTitres = 0;
    std::string Erreur; // why its last drawing failed; empty when it did not
};

// The rebuilt chapter selection of one document: "code=selection".
struct SelectionDocument {
    size_t Document = 0; // rank in ListeDocuments
    std::string Code;
    std::string Selection;
    std::string Ligne() const { return Code + "=" + Selection; }
};

using FabriqueDocument = std::function<std::unique_ptr<Timp_rtf_document>(const std::string& code,
                                                                          platform::page::PageCanvas& canevas, Trtf_parseur& rtf, QObject* rich, std::vector<std::string>& listeTitres,
                                                                          const std::string& texte, const std::string& prefixe)>;

// The report dispatcher of the preview: turns the print requests of the run
// into report documents, draws them in request order on one page recorder,
// builds the page list from the headings they write, and rebuilds each
// document's chapter selection from the ticks before an output.
//
// Every rendering restarts the page counter of the numbering at "0", so an
// output numbers its pages as the preview did. A document that fails while
// drawing gets an error page and the next documents are drawn.
class TRenduImpressions {
public:
    explicit TRenduImpressions(Trtf_parseur& rtf, QObject* rich = nullptr);

    std::vector<std::string> ListeTitres;
    std::vector<SelectionDocument> ListeSelections;
    std::vector<DocumentImpression> ListeDocuments;
    TListePages ListePages;

    // The gauge of the form: Progression(step, text) (a step of 0 first
    // resets the gauge), InitProgression(maximum).
    std::function<void(int pas, const std::string& texte)> Progression;
    std::function<void(int maximum)> InitProgression;
    // The classes by kind; CreeDocumentImpression unless set (tests).
    FabriqueDocument Fabrique;

    // The writer every drawing also goes to; Word outputs hand a fresh one.
    void ChangeRtf(Trtf_parseur& rtf) { rtf_ = &rtf; }
    Trtf_parseur& Rtf() { return *rtf_; }

    // The documents of the requests, on that canvas.
    void CreeImpressions(platform::page::PageCanvas& canevas);
    // Draws them, each with its rebuilt selection (empty when none).
    void GenereImpressions();
    // A whole rendering on an emptied recorder.
    void Rendu(platform::page::PageRecorder& canevas);
    // The first rendering of a run, into the snapshot, and the page list.
    void ConstruitListePages(platform::page::PageRecorder& flux);
    // Mode 2: the selections of every document from the ticks of the page
    // list; other modes do nothing here.
    void ConstruitSelection(int mode);
    // An output: selections rebuilt, a rendering, selections emptied.
    void RenduSortie(platform::page::PageRecorder& canevas);

    // The line of a document that cannot be drawn, shown in the page list.
    static std::string LibelleIndisponible(const std::string& code);

private:
    void progression(int pas, const std::string& texte);
    void initProgression(int maximum);
    void pageErreur(DocumentImpression& d, size_t debutTitres, const std::string& cause);
    int lignesDePage() const;

    Trtf_parseur* rtf_;
    QObject* rich_;
    platform::page::PageCanvas* canevas_ = nullptr;
    size_t debutRendu_ = 0;
    // The messages shown in this run, by every rendering's documents.
    std::shared_ptr<MessagesImpression> messages_ = std::make_shared<MessagesImpression>();
};
