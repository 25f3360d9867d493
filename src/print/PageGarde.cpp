#include "print/PageGarde.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include <QBuffer>
#include <QImage>

#include "platform/page/PageCanvas.h"
#include "platform/page/Picture.h"
#include "platform/page/TextMetrics.h"
#include "platform/process/FichierOrdinaire.h"
#include "platform/process/NativePath.h"
#include "platform/text/Encodage.h"
#include "print/Coupures.h"
#include "print/ThemeCouleur.h"
#include "print/Timp_rtf_document.h"
#include "print/Tsimpression.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DonneesReference.h"
#include "services/Fichiers.h"
#include "services/ParamDTA.h"

namespace fs = std::filesystem;
using platform::page::PageCanvas;
using platform::page::PenStyle;
using platform::page::Picture;

namespace {

std::vector<std::string> parties(const std::string& texte)
{
    std::vector<std::string> p;
    DecoupeSeparateur(texte, p, 64, ";");
    p.resize(64);
    return p;
}

// Fields 4 and following of the text, up to the first empty one.
std::vector<std::string> lignesSuivantes(const std::vector<std::string>& p)
{
    std::vector<std::string> lignes;
    for (size_t i = 3; i < p.size() && !p[i].empty(); ++i)
        lignes.push_back(p[i]);
    return lignes;
}

QColor couleurTheme()
{
    return toQColor(ThemeCouleur.Couleur.Couleur);
}

// The theme colour as a decimal value: red + 256 green + 65536 blue.
std::string valeurTheme()
{
    return std::to_string(ThemeCouleur.Couleur.Couleur & 0xFFFFFF);
}

// The three digits after `mot` in the theme's RTF definition, as a number.
int composante(const std::string& mot)
{
    const std::string& def = ThemeCouleur.Couleur.DefRTF;
    const size_t pos = def.find(mot);
    if (pos == std::string::npos)
        return 0;
    return static_cast<int>(ChaineVersEntier(std::string_view(def).substr(pos + mot.size(), 3)));
}

std::string cheminImage2()
{
    TParamDTA param;
    return param.Lit("IMAGE2");
}

} // namespace

Picture ImageConvertie(const std::string& fichier, int hauteur, int largeur)
{
    const std::unique_ptr<MetafichierImage> cadre = ConvertitImage(fichier, false, hauteur, largeur);
    Picture image;
    if (!cadre->rgb.empty()) {
        QImage q(cadre->rgb.data(), cadre->largeurImage, cadre->hauteurImage, cadre->largeurImage * 3,
                 QImage::Format_RGB888);
        image = Picture::fromImage(q.copy());
        // A JPEG file keeps its stream, which word-processor documents embed.
        Picture lu;
        std::string erreur;
        if (Picture::fromFile(nativePath(fichier), lu, erreur) && lu.image().size() == image.image().size())
            image.takeJpegStream(lu);
    } else if (!cadre->metafichier.vide()) {
        const std::vector<uint8_t>& octets = cadre->metafichier.octets();
        image = Picture::fromMetafile(std::string(octets.begin(), octets.end()));
    }
    return image;
}

std::string FichierImpression(const std::string& nom)
{
    std::error_code ec;
    const fs::path aCote = programFolder() / nom;
    if (fs::is_regular_file(aCote, ec))
        return aCote.string();
    const fs::path donnees = DossierDonneesReference() / "print" / nom;
    if (fs::is_regular_file(donnees, ec))
        return donnees.string();
    return {};
}

namespace {

// The logo of "IMAGE2": a picture object 21 mm wide and 32 mm high whatever
// the file holds; a null picture when it cannot be read.
Picture logoReduit(const std::string& fichier)
{
    Picture image = ImageConvertie(fichier, 32, 21);
    // It prints within 32 mm: scaled once to 300 dpi of that, so that no page
    // carries the whole picture.
    constexpr int kPixelsImprimes = 378;
    const QImage& pixels = image.image();
    if (!pixels.isNull() && std::max(pixels.width(), pixels.height()) > kPixelsImprimes) {
        const QImage reduite
            = pixels.scaled(kPixelsImprimes, kPixelsImprimes, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // A JPEG logo stays a JPEG stream, which the Word document embeds.
        QByteArray jpeg;
        QBuffer tampon(&jpeg);
        Picture lue;
        std::string erreur;
        if (image.hasJpegStream() && tampon.open(QIODevice::WriteOnly) && reduite.save(&tampon, "JPG", 90)
            && Picture::fromJpeg(std::string_view(jpeg.constData(), static_cast<size_t>(jpeg.size())), lue, erreur))
            image = std::move(lue);
        else
            image = Picture::fromImage(reduite);
    }
    if (!image.isNull())
        image.setSizeMm(21, 32);
    return image;
}

// The logo of the print, read at the first band or cover that draws it:
// "IMAGE2" of the parameter file, the picture and the size it prints at.
const ImagesImpression::Logo& logoImpression(Timp_rtf_document& document)
{
    std::optional<ImagesImpression::Logo>& logo = document.Images().logo;
    if (!logo) {
        ImagesImpression::Logo lu;
        lu.fichier = cheminImage2();
        const TailleImage taille = lu.fichier.empty() ? TailleImage{} : TailleLogo(lu.fichier);
        if (taille.largeur != 0 && taille.hauteur != 0) {
            auto image = std::make_shared<const Picture>(logoReduit(lu.fichier));
            if (!image->isNull()) {
                lu.image = std::move(image);
                lu.largeur = static_cast<float>(taille.largeur);
                lu.hauteur = static_cast<float>(taille.hauteur);
            }
        }
        logo = std::move(lu);
    }
    return *logo;
}

// The picture of a file as it is (a cover or divider picture), read once for
// the print; null when it cannot be read.
std::shared_ptr<const Picture> imageFichier(Timp_rtf_document& document, const fs::path& fichier)
{
    return document.Images().image("fichier:" + fichier.string(), [&] {
        Picture image;
        std::string erreur;
        return Picture::fromFile(fichier, image, erreur) ? image : Picture();
    });
}

// The canvas font `numero` of the document with the text colour kept.
void policeCanevas(PageCanvas& canevas, int numero)
{
    const QColor couleur = canevas.font().color;
    if (canevas.restoreFont(numero))
        canevas.setFontColor(couleur);
}

void carre(PageCanvas& canevas, double gauche, double haut)
{
    canevas.rectangle(gauche, haut, gauche + 3, haut + 3);
}

void traitsTheme(PageCanvas& canevas)
{
    canevas.setPen(couleurTheme(), PenStyle::Solid, 0.1);
    canevas.setBrush(couleurTheme());
}

void traitsNoirs(PageCanvas& canevas)
{
    canevas.setPen(Qt::black, PenStyle::Solid, 0.1);
    canevas.setBrush(Qt::white);
}

void bandeau2015(Tsimpression& impression, const std::string& titre, const std::string& sousTitre)
{
    Timp_rtf_document& document = impression.document();
    PageCanvas& canevas = document.Canevas;
    impression.AppliqueStyle("GARDE6");
    // A limit the chapter set stays: the footer starts near 280 mm.
    if (impression.LimiteBasPage <= 0)
        impression.LimiteBasPage = 280;
    impression.Colonnes("DEBUT", "100,90");
    if (const ImagesImpression::Logo& logo = logoImpression(document); logo.image)
        document.DessineImage(*logo.image, 0, logo.largeur, logo.hauteur, 2);
    impression.Colonnes("CHANGE");
    document.LigneSuivante();
    canevas.newLine();
    canevas.newLine();
    impression.AppliqueStyle("ENTETE1");
    impression.EcritTexte(titre);
    document.LigneSuivante();
    impression.AppliqueStyle("ENTETE2");
    impression.EcritTexte(sousTitre);
    impression.Colonnes("FIN");
    for (int i = 0; i < 3; ++i)
        canevas.newLine();
}

// The three squares and the text box of the older band, as RTF drawing objects.
void bandeauClassiqueRtf(Trtf_parseur& rtf, const std::string& titre, const std::string& sousTitre)
{
    const std::string theme = valeurTheme();
    const std::string r = std::to_string(composante("red"));
    const std::string g = std::to_string(composante("green"));
    const std::string b = std::to_string(composante("blue"));
    const std::string remplissage = "{\\sp{\\sn fillColor}{\\sv " + theme + "}}";
    const std::string dessin = "\\dpfillfgcr" + r + "\\dpfillfgcg" + g + "\\dpfillfgcb" + b + "\\dpfillbgcr" + r
        + "\\dpfillbgcg" + g + "\\dpfillbgcb" + b + "\\dpfillpat1\\dplinehollow";
    const char* const proprietes[] = {
        "{\\sp{\\sn shapeType}{\\sv 1}}", "{\\sp{\\sn fFlipH}{\\sv 1}}", "{\\sp{\\sn fFlipV}{\\sv 0}}"};
    auto ligne = [&](std::string l) { rtf.AjouteLigne(std::move(l)); };
    auto formes = [&] {
        for (const char* p : proprietes)
            ligne(p);
        ligne(remplissage);
    };
    const std::string placement
        = "\\shpfhdr0\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0";

    ligne("{\\shp");
    ligne("{\\*\\shpinst\\shpleft222\\shptop-8\\shpright401\\shpbottom171" + placement);
    ligne("\\shpz2\\shplid1032");
    formes();
    ligne("{\\sp{\\sn fFilled}{\\sv 1}}{\\sp{\\sn fLine}{\\sv 0}}");
    ligne("{\\sp{\\sn fLayoutInCell}{\\sv 1}}}");
    ligne("}");

    ligne("{\\shp");
    ligne("{\\*\\shpinst\\shpleft-55\\shptop-8\\shpright125\\shpbottom171" + placement);
    ligne("\\shpz2\\shplid1031");
    formes();
    ligne("{\\sp{\\sn fFilled}{\\sv 1}}");
    ligne("{\\sp{\\sn fLine}{\\sv 0}}");
    ligne("{\\sp{\\sn fLayoutInCell}{\\sv 1}}}");
    ligne("{\\shprslt{\\*\\do\\dobxcolumn\\dobypara\\dodhgt8194\\dprect");
    ligne("\\dpx575\\dpy-8\\dpxsize179\\dpysize179" + dessin);
    ligne("}}}");

    ligne("{\\shp");
    ligne("{\\*\\shpinst\\shpleft-337\\shptop-8\\shpright-157\\shpbottom171" + placement);
    ligne("\\shpz2\\shplid1030");
    formes();
    ligne("{\\sp{\\sn fFilled}{\\sv 1}}{\\sp{\\sn fLine}{\\sv 0}}");
    ligne("{\\sp{\\sn fLayoutInCell}{\\sv 1}}}");
    ligne("{\\shprslt{\\*\\do\\dobxcolumn\\dobypara\\dodhgt8194\\dprect");
    ligne("\\dpx293\\dpy-8\\dpxsize179\\dpysize179" + dessin);
    ligne("}}}");

    // The text box pushes the lines beneath it down (wrapped top and bottom)
    // instead of covering them.
    std::string placementTexte = placement;
    placementTexte.replace(placementTexte.find("\\shpwr3"), 7, "\\shpwr1");
    ligne("{\\shp{\\*\\shpinst\\shpleft600\\shptop-98\\shpright9900\\shpbottom662" + placementTexte
          + "\\shpz3\\shplid1033{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn fFlipH}{\\sv 0}}{\\sp{\\sn fFlipV}{\\sv 0}}");
    ligne("{\\sp{\\sn fLine}{\\sv 0}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}{\\shptxt \\pard\\plain \\ql "
          "\\li0\\ri0\\widctlpar\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0");
    ligne("\\fs24\\lang1036\\langfe1036\\cgrid\\langnp1036\\langfenp1036 ");
    ligne("{\\b\\f1\\fs22 ");
    ligne(TexteVersRTF(espacesInsecables(titre + " ")));
    ligne(" >   ");
    ligne("}{\\i\\f0\\fs24 ");
    ligne(TexteVersRTF(espacesInsecables(sousTitre)));
    ligne("}{");
    ligne("\\par }}}{\\shprslt{\\*\\do\\dobxcolumn\\dobypara\\dodhgt8195\\dptxbx\\dptxlrtb{\\dptxbxtext\\pard\\plain "
          "\\ql \\li0\\ri0\\widctlpar\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 "
          "\\fs24\\lang1036\\langfe1036\\cgrid\\langnp1036\\langfenp1036");
    ligne("\\par }}\\dpx58\\dpy-98\\dpxsize9500\\dpysize3000\\dpfillfgcr255\\dpfillfgcg255\\dpfillfgcb255"
          "\\dpfillbgcr255\\dpfillbgcg255\\dpfillbgcb255\\dpfillpat1\\dplinehollow}}");
    ligne("\\par ");
}

void bandeauClassique(Tsimpression& impression, const std::string& titre, const std::string& sousTitre)
{
    Timp_rtf_document& document = impression.document();
    PageCanvas& canevas = document.Canevas;
    traitsTheme(canevas);
    carre(canevas, 14, 16);
    carre(canevas, 19, 16);
    carre(canevas, 24, 16);

    for (int i = 0; i < 3; ++i)
        canevas.newLine();
    const int police = impression.currentFontNumber();
    policeCanevas(canevas, 1);
    canevas.setFontSize(11);
    canevas.setBold(true);
    const double y = canevas.yPos();
    canevas.gotoXY(35, 19);
    canevas.print(titre + " ");
    canevas.print(" > ");

    policeCanevas(canevas, 2);
    canevas.setBold(false);
    canevas.setFontSize(12);
    canevas.setItalic(true);
    std::vector<std::string> morceaux;
    DecoupeSeparateur(sousTitre, morceaux, 64, "@");
    // The pieces the subtitle holds, not the 64 places of the split (the
    // empty ones would run down the page and past its bottom).
    morceaux.resize(std::min<size_t>(64, static_cast<size_t>(std::count(sousTitre.begin(), sousTitre.end(), '@')) + 1));
    // Each piece on a line of its own; a piece that would pass the right
    // margin goes on, word by word, on the next lines.
    const double limite = canevas.pageWidthMm() - canevas.marginRight();
    int ligne = 0;
    const auto aLaLigne = [&] { canevas.gotoXY(35, 19 + 5.0 * static_cast<double>(++ligne)); };
    for (size_t i = 0; i < morceaux.size(); ++i) {
        if (i > 0)
            aLaLigne();
        std::string texte = " " + morceaux[i];
        if (canevas.xPos() + canevas.textWidthMm(texte) > limite) {
            // The words as the line breaker takes them: an amount stays whole.
            std::vector<std::string> mots;
            for (std::string_view reste = morceaux[i]; !reste.empty();) {
                const std::string_view mot = reste.substr(0, longueurMot(reste));
                reste.remove_prefix(mot.size());
                const size_t fin = mot.find_last_not_of(' ');
                if (fin != std::string_view::npos)
                    mots.emplace_back(mot.substr(0, fin + 1));
            }
            texte.clear();
            for (const std::string& mot : mots) {
                const std::string suite = texte + " " + mot;
                if (canevas.xPos() + canevas.textWidthMm(suite) <= limite) {
                    texte = suite;
                } else if (!texte.empty()) {
                    canevas.print(texte);
                    aLaLigne();
                    texte = " " + mot;
                } else if (canevas.xPos() > 35) {
                    aLaLigne();
                    texte = " " + mot;
                } else {
                    texte = suite; // a word longer than the line
                }
            }
        }
        canevas.print(texte);
    }
    canevas.gotoXY(canevas.xPos(), y);
    canevas.setItalic(false);
    traitsNoirs(canevas);
    // The line under the band in the band's own font: the font the page
    // began with (what the chapter before left) must not move the body.
    canevas.newLine();
    policeCanevas(canevas, police);
    impression.forgetTrackedStyle();

    bandeauClassiqueRtf(document.Rtf, titre, RemplaceCaractere(sousTitre, "@", " "));
    impression.AppliqueStyle("ANNULE");
    document.LigneSuivante();
    document.LigneSuivante();
}

// The lines of the divider's RTF template, read as Windows-1252 text.
std::vector<std::string> lignesModele()
{
    std::vector<std::string> lignes;
    std::string octets;
    litFichierOrdinaire(FichierImpression("impentet.vek"), kTailleFichierProgrammeMax, octets);
    std::istringstream in(octets);
    std::string l;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lignes.push_back(l);
    }
    return lignes;
}

} // namespace

void BandeauTitre(Tsimpression& impression, const std::string& texte)
{
    const std::vector<std::string> p = parties(texte);
    const std::string titre = MajusculeAffichage(p[0]);
    PageCanvas& canevas = impression.document().Canevas;
    const platform::page::TextRole role = canevas.textRole();
    canevas.setTextRole(platform::page::TextRole::Band);
    if (StyleImpression2015)
        bandeau2015(impression, titre, p[1]);
    else
        bandeauClassique(impression, titre, p[1]);
    canevas.setTextRole(role);
}

void IntercalaireClassique(Tsimpression& impression, const std::string& texte)
{
    const std::vector<std::string> p = parties(texte);
    const std::string titre = MajusculeAffichage(p[1]);
    Timp_rtf_document& document = impression.document();
    PageCanvas& canevas = document.Canevas;

    impression.AppliqueStyle("TEXTE2");
    document.SautLignes(14);
    impression.DefinitStyle("TEXTE2", "S::ITALIC");
    impression.EcritTexte(p[2], 51, {}, 0);
    document.SautLignes(2);

    const std::vector<std::string> modele = lignesModele();
    const std::string theme = valeurTheme();
    // The title boxes hold two lines: the title without its outer blanks, so
    // that a wrapped title's lines start at the same edge.
    const std::string titreBoite = TexteVersRTF(NettoieChaine(titre, 3));
    for (size_t n = 0; n < modele.size(); ++n) {
        std::string ligne = Cp1252VersUtf8(modele[n]);
        if (n == 361 || n == 363 || n == 1256 || n == 1258) {
            ligne = titreBoite;
        } else if (n == 366 || n == 369 || n == 372 || n == 1261 || n == 1264 || n == 1267) {
            const size_t sv = ligne.find("\\sv 26367");
            if (sv != std::string::npos) {
                const size_t debut = sv + 4;
                const size_t fin = ligne.find('}', debut);
                ligne.replace(debut, (fin == std::string::npos ? ligne.size() : fin) - debut, theme);
            }
        }
        document.Rtf.AjouteLigne(std::move(ligne));
    }

    const double y = canevas.yPos();
    if (const std::string fichier = FichierImpression("impimage.vek"); !fichier.empty())
        if (const auto image = imageFichier(document, fichier); !image->isNull())
            canevas.drawPicture(*image, 71, y, 122, y + 33);
    canevas.gotoXY(20, y + 33);
    for (int i = 0; i < 4; ++i)
        canevas.newLine();

    traitsTheme(canevas);
    const double yy = std::round(canevas.yPos());
    carre(canevas, 42, yy - 3);
    carre(canevas, 47, yy - 3);
    carre(canevas, 52, yy - 3);
    for (int i = 0; i < 3; ++i)
        canevas.newLine();
    const int police = impression.currentFontNumber();
    policeCanevas(canevas, 1);
    canevas.setFontSize(11);
    canevas.setBold(true);
    const double yTexte = canevas.yPos();
    canevas.gotoXY(63, yy);
    canevas.print(titre + " ");
    canevas.gotoXY(canevas.xPos(), yTexte);
    canevas.setBold(false);
    traitsNoirs(canevas);
    policeCanevas(canevas, police);
    impression.forgetTrackedStyle();
    canevas.newLine();
    canevas.newLine();

    for (const std::string& ligne : lignesSuivantes(p)) {
        impression.AppliqueStyle("GARDE1I");
        impression.EcritTexte(ligne, 51, {}, 0);
        document.LigneSuivante();
        impression.AppliqueStyle("GARDE6");
        document.LigneSuivante();
    }
    impression.AppliqueStyle("TEXTEI");
    document.LigneSuivante();
}

void TitreEtLogoCouverture(Tsimpression& impression, const std::string& haut, const std::string& bas)
{
    Timp_rtf_document& document = impression.document();
    PageCanvas& canevas = document.Canevas;
    impression.LimiteBasPage = 240;
    impression.AppliqueStyle("TEXTE1");
    // The logo's column starts 145 mm right of the margin; the title's takes
    // the 100 mm before it, so that no line of the title wraps ("LA
    // REMUNERATION" needs more than 55 mm in this font).
    impression.Colonnes("DEBUT", "145,45");
    impression.AppliqueStyle("GROS_TITRE");
    canevas.newLine();
    document.LigneSuivante();
    impression.EcritTexte(haut);
    document.LigneSuivante();
    impression.EcritTexte(bas);
    impression.Colonnes("CHANGE");
    impression.AppliqueStyle("ANNULE");
    impression.EcritTexte("");
    if (const ImagesImpression::Logo& logo = logoImpression(document); logo.image)
        document.DessineImage(*logo.image, 0, logo.largeur, logo.hauteur, 1);
    impression.Colonnes("FIN");
    impression.AppliqueStyle("TEXTE1");
    for (int i = 0; i < 10; ++i)
        canevas.newLine();
}

void Intercalaire2015(Tsimpression& impression, const std::string& texte)
{
    const std::vector<std::string> p = parties(texte);
    const std::string titre = MajusculeAffichage(p[1]);
    Timp_rtf_document& document = impression.document();

    std::string haut, bas;
    if (CodeLogiciel == "IFC") {
        haut = "INDEMNITÉS DE";
        bas = "FIN DE CARRIÈRE";
    } else if (CodeLogiciel == "ENTREPRISE") {
        haut = "LE DIRIGEANT";
        bas = "ET L'ENTREPRISE";
    } else if (CodeLogiciel == "CALVENTO") {
        haut = "OPTIMISATION DE";
        bas = "LA RÉMUNÉRATION";
    } else {
        haut = "RETRAITE";
        bas = "EN ENTREPRISE";
    }

    TitreEtLogoCouverture(impression, haut, bas);

    impression.NouveauTableau();
    impression.DefinitColonnes("THG2/160/d", "");
    impression.DefinitColonnes("TMG0", "");
    impression.EcritCellule(1, titre + "   ");
    impression.DefinitColonnes("TBG0", "");
    impression.DefinitColonnes("TBGC0", "");
    impression.DefinitColonnes("LG", "");
    for (const std::string& ligne : lignesSuivantes(p)) {
        impression.DefinitColonnes("LG", "");
        impression.EcritCellule(1, ligne);
        impression.DefinitColonnes("LG", "");
    }
    // The divider is one page: the list starts sixteen lines down, higher
    // when its entries would not fit above the page's bottom otherwise, and
    // never breaks (the page has no footer).
    const double basPage = document.Canevas.bodyBottomMm();
    const double interligne = platform::page::TextMetrics::lineSpacingMm(document.Canevas.font());
    // The closing line and the last row's part under its baseline.
    const double liste = impression.HauteurLignes() + 2 * interligne;
    int blancs = 16;
    while (blancs > 0 && document.Canevas.yPos() + blancs * interligne + liste > basPage)
        --blancs;
    document.SautLignes(blancs);
    impression.LimiteBasPage = static_cast<float>(basPage);
    impression.DefinitColonnes("FB", "");
    document.LigneSuivante();
}

void PageGarde(Tsimpression& impression, const std::string& texte)
{
    const std::vector<std::string> p = parties(texte);
    Timp_rtf_document& document = impression.document();
    impression.AppliqueStyle("TEXTE1");
    document.Canevas.newLine();
    if (!p[10].empty()) {
        if (const auto image = imageFichier(document, nativePath(p[10])); !image->isNull()) {
            document.DessineImage(*image, 6, 32, 21, 43);
        } else {
            // An unreadable picture keeps its place on the page.
            for (int i = 0; i < 6; ++i)
                document.Canevas.newLine();
        }
    }
    impression.AppliqueStyle("TEXTE1");
    document.SautLignes(8);
}
