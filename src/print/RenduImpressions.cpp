/*
 * Turns the print requests into documents, draws them in order on one canvas, and derives the page
 * list from the lines they append to ListeTitres. That list is the shared thread: an "IMP_" line
 * is a heading and each other line stands for one drawn page, so lines and pages must stay equal
 * in number. ConstruitListePages makes the first rendering. RenduSortie then turns the ticks into
 * selections and renders everything again, matching documents by their rank in ListeDocuments.
 */
#include "print/RenduImpressions.h"

#include "platform/page/PageCanvas.h"
#include "platform/process/FichierTemporaire.h"
#include "platform/text/Encodage.h"
#include "platform/windows/WindowRuntime.h"
#include "print/ClassesImpression.h"
#include "print/Numerotation.h"
#include "print/Sorties.h"
#include "print/Trtf_parseur.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/LibelleImpression.h"

namespace {

constexpr int kChampsRequete = 64;

// Page counting, page numbers and the error page all rest on this test: a line without the prefix
// counts as one page.
bool ligneEntete(const std::string& ligne)
{
    return ligne.rfind("IMP_", 0) == 0;
}

std::string titreDocument(const std::string& code)
{
    const std::string libelle = LibelleImpression(code);
    return libelle.empty() ? Majuscule(code) : MajusculeAffichage(libelle);
}

} // namespace

TRenduImpressions::TRenduImpressions(Trtf_parseur& rtf, QObject* rich)
    : rtf_(&rtf)
    , rich_(rich)
{
}

void TRenduImpressions::progression(int pas, const std::string& texte)
{
    if (Progression)
        Progression(pas, texte);
}

void TRenduImpressions::initProgression(int maximum)
{
    if (InitProgression)
        InitProgression(maximum);
}

std::string TRenduImpressions::LibelleIndisponible(const std::string& code)
{
    const std::string libelle = LibelleImpression(code);
    return (libelle.empty() ? Majuscule(code) : libelle) + " : document non disponible";
}

void TRenduImpressions::CreeImpressions(platform::page::PageCanvas& canevas)
{
    progression(0, "Récupération des données du dossier...");
    ListeDocuments.clear();
    rtf_->VideCorps();
    canevas_ = &canevas;

    PremiereImpression();
    // From here the gauge runs over a fixed 100, one step for each request; GenereImpressions
    // later sets it to the number of documents.
    initProgression(100);
    // The pictures of this print, read once for all its documents.
    const auto images = std::make_shared<ImagesImpression>();
    std::vector<std::string> champs;
    for (std::string ligne = ImpressionSuivante(); !ligne.empty(); ligne = ImpressionSuivante()) {
        champs.clear();
        DecoupeChaineVirgule(ligne, champs, kChampsRequete);
        const std::string& code = champs[0];
        const std::string prefixe = CoupeCaracteres(champs[1], 14);
        progression(1, {});
        if (ClasseDuGenre(code).empty())
            continue; // unknown kinds are skipped
        DocumentImpression d;
        d.Code = code;
        d.Prefixe = prefixe;
        // The document receives ListeTitres itself by reference, so what it appends while drawing
        // is what GenereImpressions measures.
        d.Document = Fabrique ? Fabrique(code, canevas, *rtf_, rich_, ListeTitres, {}, prefixe)
                              : CreeDocumentImpression(code, canevas, *rtf_, rich_, ListeTitres, {}, prefixe);
        if (d.Document) {
            d.Document->PartageImages(images);
            // messages_ belongs to this object and outlives a rendering, whereas the pictures are
            // shared only among the documents created by this call.
            d.Document->PartageMessages(messages_);
        }
        // A null document is kept too: it holds its rank, and the page list needs it to show the
        // line saying it is not available.
        ListeDocuments.push_back(std::move(d));
    }
}

int TRenduImpressions::lignesDePage() const
{
    int n = 0;
    for (size_t i = debutRendu_; i < ListeTitres.size(); ++i)
        n += !ligneEntete(ListeTitres[i]);
    return n;
}

// Replaces the rest of a failed document with one error page. It first evens out page lines and
// pages, makes sure the document has a heading, then draws the message on a clean page and adds
// that page's own line. Only lines from debutTitres on can be removed, so earlier documents keep
// theirs.
void TRenduImpressions::pageErreur(DocumentImpression& d, size_t debutTitres, const std::string& cause)
{
    namespace pg = platform::page;
    d.Erreur = cause.empty() ? "erreur inconnue" : cause;
    const std::string titre = titreDocument(d.Code);

    // Page lines and pages must stay one for one: a heading written for a
    // page that was not started goes, a page drawn without one gets one.
    const int pages = canevas_->pageCount();
    // Walks backwards and stops once the counts agree. With 3 pages and 4 page lines, the last
    // page line goes and headings are stepped over.
    for (size_t i = ListeTitres.size(); i-- > debutTitres && lignesDePage() > pages;)
        if (!ligneEntete(ListeTitres[i]))
            ListeTitres.erase(ListeTitres.begin() + static_cast<std::ptrdiff_t>(i));
    // A canvas with one blank page and no page line means nothing has been printed yet. That page
    // is reused for the error; otherwise it would be given a line and stay as an empty sheet.
    const bool premiereVide = lignesDePage() == 0 && pages == 1 && canevas_->pageIsBlank();
    if (!premiereVide)
        while (lignesDePage() < pages)
            ListeTitres.push_back(titre + ";" + d.Code + ";0");
    bool entete = false;
    for (size_t i = debutTitres; i < ListeTitres.size() && !entete; ++i)
        entete = ligneEntete(ListeTitres[i]);
    // Placed at the document's first line, so that its pages follow their heading in the list.
    if (!entete)
        ListeTitres.insert(ListeTitres.begin() + static_cast<std::ptrdiff_t>(debutTitres), "IMP_" + titre);

    const std::string message = "Le document « " + titre + " » n'a pas pu être imprimé.";
    // The drawing may have stopped anywhere, so fonts, colours and section are put back before the
    // error page is laid out.
    canevas_->resetState();
    canevas_->resetSection();
    if (premiereVide)
        canevas_->restartJob(0);
    else {
        canevas_->setOrientation(0);
        canevas_->newPage();
    }
    canevas_->setMargins(20, 15, 10, 15);
    canevas_->resetSection();
    canevas_->setFont("Arial", 14);
    canevas_->setBold(true);
    canevas_->setFontColor(QColor(192, 0, 0));
    canevas_->gotoXY(20, 40);
    canevas_->printLeft(message, 20);
    canevas_->setFont("Arial", 10);
    canevas_->gotoXY(20, 50);
    canevas_->printLeft(d.Erreur, 20);
    canevas_->resetState();
    // The line of the error page itself, which keeps lines and pages one for one for the next
    // document.
    ListeTitres.push_back("Erreur d'impression;" + d.Code + ";0");

    // The same two texts go to the RTF writer, so its output reports the failure as well.
    rtf_->EcritTexte(message);
    rtf_->FinParagraphe();
    rtf_->EcritTexte(d.Erreur);
    rtf_->FinParagraphe();
}

void TRenduImpressions::GenereImpressions()
{
    progression(0, "Génération des impressions...");
    initProgression(static_cast<int>(ListeDocuments.size()));
    for (size_t rang = 0; rang < ListeDocuments.size(); ++rang) {
        DocumentImpression& d = ListeDocuments[rang];
        std::string selection;
        // A selection is used once: it is taken out when its document is reached. The loop must
        // end right after the erase, which invalidates the iterator.
        for (auto it = ListeSelections.begin(); it != ListeSelections.end(); ++it)
            if (it->Document == rang) {
                selection = it->Selection;
                ListeSelections.erase(it);
                break;
            }
        d.DebutTitres = ListeTitres.size();
        d.Erreur.clear();
        if (!d.Document) {
            // An empty range, so no line is credited to a document that cannot be drawn.
            d.FinTitres = d.DebutTitres;
            progression(1, {});
            continue;
        }
        progression(1, "génération de l'impression " + d.Document->LibelleProgression + "...");
        try {
            // The two handlers that rethrow must stay ahead of the general ones, which would turn
            // a stop or a temporary file failure into an error page and carry on.
            d.Document->Imprimer(selection);
        } catch (const WindowRuntimeStop&) {
            throw;
        } catch (const platform::EchecFichierTemporaire&) {
            throw; // not the document's fault: no page or value can be kept
        } catch (const std::exception& e) {
            pageErreur(d, d.DebutTitres, e.what());
        } catch (...) {
            pageErreur(d, d.DebutTitres, {});
        }
        d.FinTitres = ListeTitres.size();
    }
    initProgression(100);
    progression(0, " ");
}

void TRenduImpressions::Rendu(platform::page::PageRecorder& canevas)
{
    OptionsNumerotation.CompteurPage = std::string("0"); // not the literal: a false -Wrestrict in GCC 12
    canevas.clear();
    canevas.setJobDate(MomentHorloge().date());
    ListeTitres.clear();
    debutRendu_ = 0;
    CreeImpressions(canevas);
    GenereImpressions();
    // A page break after the last chapter leaves a blank page: it goes.
    if (rtf_->PageVierge() && canevas.dropBlankLastPage())
        rtf_->RetirePageVierge();
}

void TRenduImpressions::ConstruitListePages(platform::page::PageRecorder& flux)
{
    progression(0, "Début de la génération des impressions...");
    ListePages.Vide();
    ListeTitres.clear();
    ListeDocuments.clear();
    Rendu(flux);

    // Page numbers run on across documents: if the first has 3 page lines, the second starts at 4.
    // Headings and unavailable documents take 0.
    int page = 0;
    std::vector<std::string> champs;
    for (size_t rang = 0; rang < ListeDocuments.size(); ++rang) {
        const DocumentImpression& d = ListeDocuments[rang];
        if (!d.Document) {
            EntreePage e;
            e.Texte = LibelleIndisponible(d.Code);
            e.Coche = false;
            e.Disponible = false;
            e.Page = {0, "TITRE", 0, static_cast<int>(rang)};
            ListePages.Entrees.push_back(std::move(e));
            continue;
        }
        for (size_t i = d.DebutTitres; i < d.FinTitres && i < ListeTitres.size(); ++i) {
            const std::string& ligne = ListeTitres[i];
            EntreePage e;
            champs.clear();
            DecoupePointVirgule(ligne, champs, 3);
            if (ligneEntete(ligne)) {
                e.Texte = champs[0].substr(4);
                e.Entete = true;
                e.Page = {0, "TITRE", 0, static_cast<int>(rang)};
            } else {
                e.Texte = "    " + champs[0];
                // A line "Titre;CODE;2" becomes the indented text "    Titre" with the next page
                // number, the code CODE and the chapter number 2.
                e.Page = {++page, champs[1], ChaineEnEntier(champs[2]), static_cast<int>(rang)};
            }
            ListePages.Entrees.push_back(std::move(e));
        }
    }
    initProgression(100);
    progression(0, {});
}

void TRenduImpressions::ConstruitSelection(int mode)
{
    if (mode != 2)
        return;
    ListeSelections.clear();
    for (size_t rang = 0; rang < ListeDocuments.size(); ++rang) {
        const DocumentImpression& d = ListeDocuments[rang];
        // A failed document gets no selection, because its lines no longer describe its chapters;
        // it is drawn again with an empty one.
        if (!d.Document || !d.Erreur.empty())
            continue;
        // Each document its own flags, keyed by its rank: two documents of
        // one kind never take each other's selection.
        std::string selection = ReconstruitSelection(ListePages.Entrees, static_cast<int>(rang), d.Code);
        if (selection.empty())
            continue;
        ListeSelections.push_back({rang, d.Code, selection});
    }
}

void TRenduImpressions::RenduSortie(platform::page::PageRecorder& canevas)
{
    // Must come before Rendu, which empties ListeDocuments and ListeTitres. The ranks stored here
    // are looked up again among the recreated documents, so the requests have to come back in the
    // same order.
    ConstruitSelection(2);
    Rendu(canevas);
    ListeSelections.clear();
}
