#include "reports/audit/TIMPPGARDE.h"

#include "platform/page/PageCanvas.h"
#include "platform/page/Picture.h"
#include "print/PageGarde.h"
#include "print/ThemeCouleur.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Dates.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/ParamDTA.h"

#include <string>
#include <utility>

namespace {

// The study's title by edition code.
std::pair<std::string, std::string> titreEtude()
{
    if (CodeLogiciel == "IFC")
        return {"INDEMNITÉS DE", "FIN DE CARRIÈRE"};
    if (CodeLogiciel == "CALVENTO")
        return {"OPTIMISATION DE", "LA RÉMUNÉRATION"};
    if (CodeLogiciel == "TORVELLE")
        return {"LE DIRIGEANT", "ET L'ENTREPRISE"};
    return {"RETRAITE", "EN ENTREPRISE"};
}

// The picture of the file (read once for the print) at `x` mm, `largeur` x
// `hauteur` mm; the position moves down five lines whether or not the file
// could be read.
void image(Timp_rtf_document& doc, const std::string& fichier, float largeur, float hauteur, int x)
{
    const std::shared_ptr<const platform::page::Picture> p = fichier.empty()
        ? std::make_shared<const platform::page::Picture>()
        : doc.Images().image("convertie:" + fichier, [&] { return ImageConvertie(fichier, 0, 0); });
    if (p->isNull()) {
        for (int i = 0; i < 5; ++i)
            doc.Canevas.newLine();
        return;
    }
    doc.DessineImage(*p, 5, largeur, hauteur, x);
}

// The text, then a new line when asked; an empty text writes nothing (the
// interpreter would end the line for it).
void ecritLigne(Tsimpression& impression, const std::string& texte, bool nouvelleLigne)
{
    if (!texte.empty())
        impression.EcritTexte(texte);
    if (nouvelleLigne)
        impression.document().LigneSuivante();
}

} // namespace

ReportFrame::Settings TIMPPGARDE::settings()
{
    Settings s;
    s.title = "PAGE DE GARDE";
    s.defaultSelection = Selection20;
    s.divider = false;
    s.chapters.emplace_back(3, 0, [this] { ImprimePageDeGarde(); });
    return s;
}

std::string TIMPPGARDE::fichierGrille() const
{
    return FichierImpression(NomGrille);
}

void TIMPPGARDE::PiedPage(int)
{
    Tsimpression impression(*this);
    impression.AppliqueStyle("TEXTE2");
}

void TIMPPGARDE::ImprimePageDeGarde()
{
    Tsimpression impression(*this);
    AjouteTitre("IMP_PAGE DE GARDE");
    AjouteTitre("Page de garde;" + Code + ";1");
    impression.EntetePiedPage("1,2");
    impression.AppliqueStyle("TEXTE2");
    if (StyleImpression2015)
        page2015(impression);
    else
        pageClassique(impression);
    newPageFlag = true;
}

void TIMPPGARDE::page2015(Tsimpression& impression)
{
    const auto [haut, bas] = titreEtude();
    TitreEtLogoCouverture(impression, haut, bas);
    const float debut = PositionY();
    SautLignes(22);
    const float ligne = (PositionY() - debut) / 22;

    impression.AppliqueStyle("TITREGARDE");
    ecritLigne(impression, LitVariable("NOMSOCIETE"), false);
    // The adviser's lines below stay on the page: the gap under the company
    // name gives way when the lines of the larger title font would push them
    // past the bottom margin.
    const float limite = static_cast<float>(hauteurPage()) - margeBas() - 9 * ligne;
    for (int i = 0; i < 13 && PositionY() < limite; ++i)
        LigneSuivante();
    for (int i = 0; i < 2 && PositionY() < limite; ++i)
        Canevas.newLine();

    impression.AppliqueStyle("TEXTE1");
    for (const std::string& ligne : {"Étude réalisée par : " + LitVariable("PRENOM") + " " + LitVariable("NOM"),
                                     LitVariable("ADR1"), LitVariable("ADR2"), LitVariable("CODPTT") + " " + LitVariable("VILLE"),
                                     "Tél : " + LitVariable("TELEPHONE"), "Fax : " + LitVariable("TELECOPIE")})
        ecritLigne(impression, ligne, true);
    LigneSuivante();
    // The whole date, even on 1 January (which alone would write the year).
    impression.EcritTexte("Situation arrêtée au " + DateImprimee(DateTravail, true));
    SautLignes(2);
}

void TIMPPGARDE::pageClassique(Tsimpression& impression)
{
    constexpr int kMarge = 40;
    LigneSuivante();
    image(*this, LitVariable("IMAGE"), 35, 26, kMarge);
    impression.AppliqueStyle("TEXTE2");
    SautLignes(10);

    TParamDTA parametres;
    if (parametres.Lit("NON_CARREPERSO") != "1") {
        for (int i = 0; i < 3; ++i) {
            impression.DefinitStyle("S::,POLICE:04,TAILLE:30,gauche");
            CouleurTexte(ThemeCouleur.Couleur);
            impression.EcritTexte("n");
            impression.AppliqueStyle("TEXTE2");
            // A no-break space: a plain blank alone would end the line.
            impression.EcritTexte("\u00a0");
            CouleurTexte(RTF_NOIR);
        }
    }
    impression.DefinitStyle("S::GRAS,POLICE:01,TAILLE:26");
    impression.EcritTexte("     L'ENTREPRISE");
    LigneSuivante();
    impression.DefinitStyle("S::ITALIC,POLICE:02,TAILLE:10,GAUCHE");
    LigneSuivante();
    impression.EcritTexte(LitVariable("NOMSOCIETE"), kMarge);
    LigneSuivante();
    impression.AppliqueStyle("TEXTE2");
    SautLignes(12);

    impression.DefinitStyle("S::GRAS,POLICE:01,TAILLE:14,CENTRE");
    impression.EcritTexte(CodeLogiciel == "IFC" ? "Indemnités de fin de carrière" : " ", kMarge);
    impression.AppliqueStyle("TEXTE2");
    LigneSuivante();

    // The grid is 45 mm high: nine lines clear it.
    image(*this, fichierGrille(), 75, 45, kMarge);
    SautLignes(9);

    impression.DefinitStyle("S::ITALIC,POLICE:02,TAILLE:10,GAUCHE");
    impression.EcritTexte("Étude réalisée" + DateEnLettres(DateSysteme(), false, true, 0, false) + " par : "
                              + LitVariable("PRENOM") + " " + LitVariable("NOM"),
                          kMarge);
    SautLignes(8);
    for (const std::string& ligne : {LitVariable("ADR1"), LitVariable("ADR2"),
                                     LitVariable("CODPTT") + " " + LitVariable("VILLE"), "Tél : " + LitVariable("TELEPHONE"),
                                     "Fax : " + LitVariable("TELECOPIE")}) {
        impression.EcritTexte(ligne, kMarge);
        LigneSuivante();
    }
    LigneSuivante();
}
