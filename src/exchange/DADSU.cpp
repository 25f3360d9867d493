#include "exchange/DADSU.h"

#include "platform/process/NativePath.h"
#include "platform/text/Encodage.h"
#include "services/BoiteMessage.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/TablesLegales.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <fstream>
#include <iterator>

const char* const kVersionsDADSU = "V01X06,V01X07,V01X08,V01X09,V01X10,V01X11,V01X12,V01X13,V01X14,V01X15,V01X16";
const char* const kNaturesDADSU = "01,02";

namespace {

constexpr std::streamoff kTailleMax = 256LL * 1024 * 1024;

std::string droite(const std::string& t)
{
    return NettoieChaine(t, 2);
}

std::string date(const std::string& t)
{
    const std::string d = NettoieChaine(t, 3);
    return d.empty() ? d : InverseDate(d, 0);
}

std::string norme(const std::string& t)
{
    return MajusculeSansAccent(NettoieChaine(t, 3));
}

bool dansListe(const std::string& valeur, const std::string& liste)
{
    // The same lists are asked about for every employee and period.
    thread_local std::string derniere;
    thread_local std::vector<std::string> items;
    thread_local bool decoupee = false;
    if (!decoupee || liste != derniere) {
        items.clear();
        DecoupeCaractere(liste, items, ",", 24);
        derniere = liste;
        decoupee = true;
    }
    for (const std::string& i : items)
        if (!i.empty() && i == valeur)
            return true;
    return false;
}

// The category pair of a period.
void categories(const TSequenceDADSU& s, PeriodeDADSU& p)
{
    const std::string statut = s.Valeur("S40.G10.05.015.002");
    const std::string conv = s.Valeur("S40.G10.05.015.001");
    if (!statut.empty()) {
        const int v = PartieEntiere(statut);
        p.categorie = v == 1 || v == 2 ? "1" : "3";
        p.categorieConvention = v == 1 || v == 2 ? "2" : "4";
        return;
    }
    if (conv.empty())
        return;
    static const char* const kTable[8][2] = {{"3", "4"}, {"3", "4"}, {"3", "4"}, {"1", "1"}, {"1", "2"}, {"3", "3"}, {"3", "4"}, {"3", "5"}};
    const int v = PartieEntiere(conv);
    const int i = v >= 0 && v <= 7 ? v : 0;
    p.categorie = kTable[i][0];
    p.categorieConvention = kTable[i][1];
}

} // namespace

TElementDADSU TElementDADSU::DepuisLigne(const std::string& ligne)
{
    const size_t virgule = ligne.find(',');
    if (virgule == std::string::npos)
        return {"", ""};
    std::string valeur;
    if (ligne.size() > virgule + 2)
        valeur = ligne.substr(virgule + 2, ligne.size() - virgule - 3);
    return {ligne.substr(0, virgule), valeur};
}

namespace {

// Each line of a text, as LignesDADSU splits them.
template <typename F>
void pourChaqueLigne(std::string_view texte, F f)
{
    size_t debut = 0;
    while (debut < texte.size()) {
        size_t fin = texte.find('\n', debut);
        if (fin == std::string_view::npos)
            fin = texte.size();
        std::string_view l = texte.substr(debut, fin - debut);
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        f(l, debut);
        debut = fin + 1;
    }
}

} // namespace

void TSequenceDADSU::Stock::ajoute(std::string_view ligne, size_t debut)
{
    // As TElementDADSU::DepuisLigne.
    Place p{0, 0, 0, 0};
    const size_t virgule = ligne.find(',');
    if (virgule != std::string_view::npos) {
        p.code = static_cast<uint32_t>(debut);
        p.longueurCode = static_cast<uint32_t>(virgule);
        if (ligne.size() > virgule + 2) {
            p.valeur = static_cast<uint32_t>(debut + virgule + 2);
            p.longueurValeur = static_cast<uint32_t>(ligne.size() - virgule - 3);
        }
    }
    places.push_back(p);
}

TSequenceDADSU::TSequenceDADSU(const std::vector<std::string>& lignes)
{
    auto s = std::make_shared<Stock>();
    size_t taille = 0;
    for (const std::string& l : lignes)
        taille += l.size();
    s->texte.reserve(taille);
    s->places.reserve(lignes.size());
    for (const std::string& l : lignes) {
        const size_t debut = s->texte.size();
        s->texte += l;
        s->ajoute(l, debut);
    }
    fin_ = s->places.size();
    stock_ = std::move(s);
}

TSequenceDADSU::TSequenceDADSU(std::string texte)
{
    auto s = std::make_shared<Stock>();
    s->texte = std::move(texte);
    pourChaqueLigne(s->texte, [&](std::string_view l, size_t debut) { s->ajoute(l, debut); });
    s->places.shrink_to_fit();
    fin_ = s->places.size();
    stock_ = std::move(s);
}

std::string_view TSequenceDADSU::code(size_t i) const
{
    const Place& p = stock_->places[debut_ + i];
    return std::string_view(stock_->texte).substr(p.code, p.longueurCode);
}

std::string_view TSequenceDADSU::valeur(size_t i) const
{
    const Place& p = stock_->places[debut_ + i];
    return std::string_view(stock_->texte).substr(p.valeur, p.longueurValeur);
}

TElementDADSU TSequenceDADSU::Element(size_t i) const
{
    return {std::string(code(i)), std::string(valeur(i))};
}

std::string TSequenceDADSU::Valeur(const std::string& code, int n) const
{
    int vu = 0;
    for (size_t i = 0; i < Nombre(); ++i)
        if (this->code(i) == code && ++vu >= std::max(n, 1))
            return std::string(valeur(i));
    return {};
}

long TSequenceDADSU::IndexDe(const std::string& code, long depuis) const
{
    for (size_t i = static_cast<size_t>(std::max(depuis, 0L)); i < Nombre(); ++i)
        if (this->code(i) == code)
            return static_cast<long>(i);
    return -1;
}

TSequenceDADSU TSequenceDADSU::SousSequence(long premier, long fin) const
{
    TSequenceDADSU s;
    s.stock_ = stock_;
    const size_t p = std::min<size_t>(static_cast<size_t>(std::max(premier, 0L)), Nombre());
    const size_t f = std::min<size_t>(static_cast<size_t>(std::max(fin, 0L)), Nombre());
    s.debut_ = debut_ + p;
    s.fin_ = debut_ + std::max(p, f);
    return s;
}

std::vector<TSequenceDADSU> TSequenceDADSU::Decoupe(const std::string& code) const
{
    std::vector<TSequenceDADSU> blocs;
    long i = IndexDe(code, 0);
    while (i >= 0) {
        const long suivant = IndexDe(code, i + 1);
        blocs.push_back(SousSequence(i, suivant < 0 ? static_cast<long>(Nombre()) : suivant));
        i = suivant;
    }
    return blocs;
}

void XSalarie::LitIdentite(const TSequenceDADSU& s)
{
    if (!dadsu_->VersionAcceptee())
        return;
    nir = s.Valeur("S30.G01.00.001");
    nomNaissance = s.Valeur("S30.G01.00.002");
    nomUsage = s.Valeur("S30.G01.00.004");
    prenoms = s.Valeur("S30.G01.00.003");
    naissance = date(s.Valeur("S30.G01.00.009"));
    const std::string sx = s.Valeur("S30.G01.00.007");
    sexe = sx.empty() ? "" : std::to_string(PartieEntiere(sx));
    adresse1 = s.Valeur("S30.G01.00.008.001");
    adresse2 = s.Valeur("S30.G01.00.008.006");
    codePostal = s.Valeur("S30.G01.00.008.010");
    ville = s.Valeur("S30.G01.00.008.012");
    entree = date(s.Valeur("S45.G01.00.001.001"));
    const std::string idcc = Gauche(droite(s.Valeur("S40.G10.05.016")), 4);
    if (!idcc.empty()) {
        const std::string c = dadsu_->ConventionIDCC(idcc);
        if (!c.empty())
            convention = c;
    }
    ageTauxPlein = naissance.empty() ? 0 : AgeTauxPlein(naissance);
    LitPeriodes(s);
}

void XSalarie::LitPeriodes(const TSequenceDADSU& s)
{
    for (const TSequenceDADSU& b : s.Decoupe("S40.G01.00.001")) {
        if (!dadsu_->VersionAcceptee())
            continue;
        PeriodeDADSU p;
        p.debut = date(b.Valeur("S40.G01.00.001"));
        p.fin = date(b.Valeur("S40.G01.00.003"));
        for (const char* code : {"S40.G28.05.029.001", "S40.G40.00.035.001", "S45.G05.15.001.001"}) {
            const int32_t m = PartieEntiere(b.Valeur(code));
            if (m != 0) {
                p.montant = m;
                break;
            }
        }
        categories(b, p);
        AjoutePeriode(p);
    }
}

std::string XSalarie::DebutPeriodes() const
{
    std::string r;
    for (const PeriodeDADSU& p : periodes)
        if (!p.debut.empty() && (r.empty() || p.debut < r))
            r = p.debut;
    return r;
}

std::string XSalarie::FinPeriodes() const
{
    std::string r;
    for (const PeriodeDADSU& p : periodes)
        if (p.fin >= r)
            r = p.fin;
    return r;
}

double XSalarie::TotalMontants() const
{
    double t = 0;
    for (const PeriodeDADSU& p : periodes)
        if (p.montant >= 0)
            t += p.montant;
    return t;
}

std::string XSalarie::CategoriePeriodes(const std::string& annee) const
{
    std::string r = "3";
    for (const PeriodeDADSU& p : periodes)
        if (p.debut <= annee + "0101" && p.categorie != "3")
            r = p.categorie;
    return r;
}

std::string XSalarie::CategorieConventionPeriodes(const std::string& annee) const
{
    std::string r = "4";
    for (const PeriodeDADSU& p : periodes)
        if (p.debut <= annee + "0101" && p.categorieConvention != "4")
            r = p.categorieConvention;
    return r;
}

void XSociete::Lit(const TSequenceDADSU& s)
{
    if (!dadsu_->VersionAcceptee())
        return;
    const std::string complement = s.Valeur("S80.G01.00.001.002");
    nom = s.Valeur("S20.G01.00.002");
    if (!complement.empty()) {
        siret = s.Valeur("S20.G01.00.001") + complement;
        nom += " " + complement;
    } else {
        siret = s.Valeur("S20.G01.00.001") + s.Valeur("S20.G01.00.008");
    }
    debut = s.Valeur("S20.G01.00.003.001");
    fin = s.Valeur("S20.G01.00.003.002");
    ape = droite(s.Valeur("S80.G01.00.006"));
    adresse = NettoieChaine(droite(s.Valeur("S20.G01.00.009.001")) + " " + droite(s.Valeur("S20.G01.00.009.006")), 2);
    codePostal = droite(s.Valeur("S20.G01.00.009.010"));
    ville = droite(s.Valeur("S20.G01.00.009.012"));
}

void XSociete::AjouteSalarie(const TSequenceDADSU& s)
{
    XSalarie x(dadsu_);
    x.LitIdentite(s);
    if (XSalarie* deja = SalarieParNIR(x.nir)) {
        deja->LitPeriodes(s);
        return;
    }
    salaries.push_back(std::move(x));
}

void XSociete::indexe() const
{
    if (indexes_ > salaries.size()) {
        parNIR_.clear();
        parIdentite_.clear();
        indexes_ = 0;
    }
    for (; indexes_ < salaries.size(); ++indexes_) {
        const XSalarie& x = salaries[indexes_];
        parNIR_.emplace(x.nir, indexes_);
        parIdentite_.emplace(CleIdentiteDADSU(x.nomUsage, x.naissance), indexes_);
        if (norme(x.nomNaissance) != norme(x.nomUsage))
            parIdentite_.emplace(CleIdentiteDADSU(x.nomNaissance, x.naissance), indexes_);
    }
}

XSalarie* XSociete::SalarieParNIR(const std::string& nir)
{
    indexe();
    const auto it = parNIR_.find(nir);
    return it == parNIR_.end() ? nullptr : &salaries[it->second];
}

const XSalarie* XSociete::SalarieParNIR(const std::string& nir) const
{
    return const_cast<XSociete*>(this)->SalarieParNIR(nir);
}

std::string CleIdentiteDADSU(const std::string& nom, const std::string& naissance)
{
    return norme(nom) + '\n' + NettoieChaine(naissance, 3);
}

bool MemePersonneDADSU(const std::string& nomStocke, const std::string& prenomStocke, const std::string& naissanceStockee,
                       const std::string& nom, const std::string& prenoms, const std::string& naissance)
{
    const std::string p = norme(prenomStocke), f = norme(prenoms);
    return !norme(nomStocke).empty() && norme(nomStocke) == norme(nom)
        && (p == f || (!p.empty() && f.compare(0, p.size() + 1, p + " ") == 0))
        && NettoieChaine(naissanceStockee, 3) == NettoieChaine(naissance, 3);
}

bool XSociete::SalariePresent(const std::string& nom, const std::string& prenom, const std::string& naissance) const
{
    indexe();
    const auto [debut, fin] = parIdentite_.equal_range(CleIdentiteDADSU(nom, naissance));
    for (auto it = debut; it != fin; ++it) {
        const XSalarie& x = salaries[it->second];
        if (MemePersonneDADSU(nom, prenom, naissance, x.nomUsage, x.prenoms, x.naissance)
            || MemePersonneDADSU(nom, prenom, naissance, x.nomNaissance, x.prenoms, x.naissance))
            return true;
    }
    return false;
}

bool TDADSU_Base::VersionDans(const std::string& liste) const
{
    return dansListe(version_, liste);
}

bool TDADSU_Base::NatureDans(const std::string& liste) const
{
    return dansListe(nature_, liste);
}

bool TDADSU::VersionAcceptee() const
{
    return VersionDans(kVersionsDADSU);
}

bool TDADSU::ASocietes()
{
    if (!EnErreur() && societes.empty())
        FixeErreur();
    return !societes.empty() && !EnErreur();
}

std::string TDADSU::ConventionIDCC(const std::string& idcc) const
{
    const auto connue = conventions_.find(idcc);
    if (connue != conventions_.end())
        return connue->second;
    std::string code;
    HLitRecherche("CCN", "IDCC", idcc);
    if (!HEnDehors() && NettoieChaine(CCN.text(ccn::IDCC), 3) == NettoieChaine(idcc, 3))
        code = Gauche(CCN.text(ccn::CCN), 5);
    conventions_.emplace(idcc, code);
    return code;
}

const XSociete* TDADSU::SocieteParSIRET(const std::string& siret) const
{
    for (const XSociete& s : societes)
        if (s.siret.compare(0, siret.size(), siret) == 0)
            return &s;
    return nullptr;
}

const XSociete* TDADSU::SocieteParIndex(long i) const
{
    const size_t n = static_cast<size_t>(std::max(i, 0L));
    return n < societes.size() ? &societes[n] : nullptr;
}

std::string TexteDADSU(std::string octets)
{
    if (octets.compare(0, 3, "\xEF\xBB\xBF") == 0)
        octets.erase(0, 3);
    else if (!EstUtf8Valide(octets))
        octets = Cp1252VersUtf8(octets);
    return octets;
}

std::vector<std::string> LignesDADSU(const std::string& octets)
{
    std::vector<std::string> lignes;
    pourChaqueLigne(TexteDADSU(octets), [&](std::string_view l, size_t) { lignes.emplace_back(l); });
    return lignes;
}

void ChargeDADSU(TDADSU& d)
{
    if (d.EnErreur())
        return;
    std::ifstream f(nativePath(d.Fichier()), std::ios::binary);
    if (d.Fichier().empty() || !f) {
        d.FixeErreur();
        return;
    }
    f.seekg(0, std::ios::end);
    const std::streamoff taille = f.tellg();
    f.seekg(0);
    if (taille < 0 || taille > kTailleMax) {
        ExecuteWinDev("INFO,Impossible de charger le fichier: fichier trop volumineux");
        return;
    }
    std::string octets(static_cast<size_t>(taille), '\0');
    f.read(octets.data(), taille);
    octets.resize(static_cast<size_t>(f.gcount()));
    d.texte = TexteDADSU(std::move(octets));
}

void AnalyseLignesDADSU(TDADSU& d)
{
    if (d.EnErreur())
        return;
    const TSequenceDADSU fichier = d.lignes.empty() ? TSequenceDADSU(std::move(d.texte)) : TSequenceDADSU(d.lignes);
    d.texte = std::string();
    d.FixeVersion(SupprimeEspaces(fichier.Valeur("S10.G01.00.011")));
    d.FixeNature(SupprimeEspaces(fichier.Valeur("S20.G01.00.004.001")));
    for (const TSequenceDADSU& bloc : fichier.Decoupe("S20.G01.00.001")) {
        XSociete s(&d);
        s.Lit(bloc);
        for (const TSequenceDADSU& b : bloc.Decoupe("S30.G01.00.001"))
            s.AjouteSalarie(b);
        d.societes.push_back(std::move(s));
    }
}

void AnalyseDADSU(TDADSU& d)
{
    ExecuteWinDev("MESSAGE,Décryptage de la DADSU, Veuillez patienter, SVP.");
    AnalyseLignesDADSU(d);
}

void ControleDADSU(TDADSU& d)
{
    if (d.EnErreur())
        return;
    if (d.Version().empty())
        d.FixeVersion(SupprimeEspaces(TSequenceDADSU(d.lignes).Valeur("S10.G01.00.011")));
    if (!d.NatureDans(kNaturesDADSU)) {
        const int32_t r = MessageInformationChoix(
            "Votre DADSU n'est pas une DADSU \"Complète\" ou \"TDS\"", BoutonsIgnorerAnnuler);
        if (r != 1)
            d.FixeErreur();
    }
    if (!d.EnErreur() && !d.VersionAcceptee()) {
        ExecuteWinDev("INFO,Version de norme DADS-U non prise en charge : " + d.Version());
        d.FixeErreur();
    }
}
