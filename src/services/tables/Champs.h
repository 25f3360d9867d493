#pragma once

// The fields of the described tables that the code reads or writes, by their
// number in the table description (services/tables/CatalogueDonnees.cpp, from
// 1), one namespace per table. A field that holds several values comes with
// the index (from 1) of each value. The comment gives the kind and byte size
// where it matters (t text, w integers, r reals).
//
// Layout fixed: dossiers and archives from other installations are read with
// these numbers.

namespace societe {
inline constexpr int CODCCN = 36; // t6: the company's agreement code (5), given to persons without one
inline constexpr int TauxTurnover = 37; // r84: 21 singles, turnover rate of category c, band b at (c - 1) * 7 + b
inline constexpr int AGEIFC = 38; // w4: two departure ages of the IFC options
inline constexpr int AGEIFC1 = 1; //   index: age 1, voluntary departure at a given age (choice "4")
inline constexpr int AGEIFC2 = 2; //   index: age 2, retirement by the employer at a given age (choice "2")
inline constexpr int ChoixDepartIFC = 39; // t2: departure-age choice "1" to "4" (window field "SELECT1")
inline constexpr int ETATFICHE = 70; // t2: change marker, "E" after every write (the IFC options included)
inline constexpr int ACTU = 72; // r4: yearly discount rate, a fraction
inline constexpr int ANNEEMEDAILLE = 75; // w8: seniority in years of the medals 1 (Argent) to 4 (Grand Or)
inline constexpr int MOISMEDAILLE = 76; // r16: gratuity of medals 1 to 4 in months of salary
inline constexpr int MONTANTMEDAILLE = 77; // r16: gratuity of medals 1 to 4 as an amount
inline constexpr int EXOCHARGESOC = 78; // t2: "O" = the medal gratuities bear no employer charges
inline constexpr int MEDANCENTREPRISE = 79; // t2: "O" = only the seniority in the company counts for medals
inline constexpr int kBandesTurnover = 7; // ten-year age bands per category: 0-9 ... 60-69
// Identity, address and legal data.
inline constexpr int NUMCOMMER = 1; // adviser part of the company code (2)
inline constexpr int NUMSOC = 2; // number part of the company code (6)
inline constexpr int NOMSOCIETE = 3; // company name
inline constexpr int SIGLE = 4;
inline constexpr int ADR1 = 5;
inline constexpr int ADR2 = 6;
inline constexpr int CODPTT = 7; // postal code; its first two digits give the departement
inline constexpr int VILLE = 8;
inline constexpr int TELEPHONE = 9;
inline constexpr int TELECOPIE = 10;
inline constexpr int NUMFORME = 11; // legal form
inline constexpr int NUMACTIV = 12; // activity
inline constexpr int REGFISCAL = 13; // tax regime
inline constexpr int CAPITAL = 14;
inline constexpr int CAPLIB = 15; // share capital in words
inline constexpr int DATEDEB = 16; // financial year start
inline constexpr int DATEFIN = 17; // financial year end
inline constexpr int DebutEtude = 18; // study period start
inline constexpr int FinEtude = 19; // study period end
inline constexpr int APE = 20;
inline constexpr int SIRET = 21;
inline constexpr int OBJET = 22; // company purpose
// Headcount arrays, seven integers each: element 1 the total, 2 to 7 the age
// bands under 20, 20-29, ..., 60 and over.
inline constexpr int NBDIR = 23; // directors, category "0"
inline constexpr int NBCAD = 24; // executives, category "1"
inline constexpr int NBART36 = 25; // article 36, category "2"
inline constexpr int NBNCAD = 26; // non-executives, category "3"
inline constexpr int NBAUT = 27; // others, entered by hand
inline constexpr int TOTEFF = 28; // sum of NBCAD, NBART36, NBNCAD and NBAUT
inline constexpr int StatutArticle36 = 30;
inline constexpr int VALPART = 32; // value of a share
inline constexpr int TAXESAL = 33;
inline constexpr int VALECO = 34;
inline constexpr int IRIS = 35;
inline constexpr int PremierTaux = 40; // first of the company's own rates (PARAM field 1 and on)
inline constexpr int OrigineTaux = 66; // where the company's rates come from
inline constexpr int TAUXIS = 68; // corporate tax rate, a fraction
inline constexpr int NUMDOSSIER = 80; // t26: partner dossier number (25), made once and kept
inline constexpr int DATESIT = 81; // study date
inline constexpr int LECTSEULE = 84; // "O" = read-only company
inline constexpr int CLESIMUL = 85; // simulation key
inline constexpr int HORODATE = 87;
inline constexpr int ARCHIVE = 88; // 1 = archived company
inline constexpr int APE2008 = 90;
inline constexpr int EXPORTQUILLANE = 92; // t2: "1" = exported to the partner office suite
} // namespace societe

namespace clisoc {
inline constexpr int CODCLI = 1; // t10: person code (9)
inline constexpr int CODSOC = 2; // t9: company code (8)
inline constexpr int DateEntreprise = 3; // t9: entry into the company, YYYYMMDD
inline constexpr int CATEGORIE = 6; // t2: "0" director, "1" executive, "2" article 36, "3" non-executive
inline constexpr int Associe = 7; // t2: "O" = associate of the company
inline constexpr int Dirigeant = 8; // t2: "1" = company director
inline constexpr int TauxProgression = 15; // r4: yearly salary growth rate, a fraction
inline constexpr int AnneesAnterieures = 16; // w4: two counts of years
inline constexpr int NbCotisee = 1; //   index: years of pension insurance before the entry ("NBANNEE")
inline constexpr int NbAnciennete = 2; //   index: extra years of seniority that the agreement recognises
inline constexpr int CodeConvention = 20; // t6: the person's agreement (5); "00000" = legal minimum only
inline constexpr int Qualification = 24; // t2: rank in the agreement's rule rows, "1" to "4"
inline constexpr int AgeRetraitePrevu = 25; // w2: planned retirement age (window field "AGERET")
inline constexpr int MARQUE = 27; // t2: change marker, "E" after every write
inline constexpr int IFCMANUEL = 33; // t2: "O" = departure settings entered by hand
inline constexpr int AgeDepartVolontaire = 36; // w2: age of a voluntary departure, 0 = not chosen
inline constexpr int AgeMiseRetraite = 37; // w2: age of a retirement by the employer, 0 = not chosen
inline constexpr int NOM = 53; // t21: last name (20)
inline constexpr int PRENOM = 54; // t21: first name (20)
inline constexpr int Sexe = 56; // t2: "1" man, anything else woman
inline constexpr int DateNaiss = 62; // t9: birth date, YYYYMMDD
inline constexpr int Salaire = 78; // r4: annual gross salary
inline constexpr int Telephone = 4;
inline constexpr int Telecopie = 5;
inline constexpr int AnneesMariage = 17;
inline constexpr int Regime = 18; // pension regime ("3", "9", ...)
inline constexpr int Classe = 28; // contribution class of the regime
inline constexpr int NomJeuneFille = 55;
inline constexpr int SituationFamille = 57;
inline constexpr int Adresse1 = 58;
inline constexpr int Adresse2 = 59;
inline constexpr int CodePostal = 60;
inline constexpr int Ville = 61;
inline constexpr int ConjointNom = 63;
inline constexpr int ConjointPrenom = 64;
inline constexpr int ConjointNomJF = 65;
inline constexpr int ConjointNaissance = 66;
inline constexpr int ConjointSexe = 67;
inline constexpr int Enfants = 68;
inline constexpr int EnfantsACharge = 69;
inline constexpr int DateMariage = 70;
inline constexpr int Montants1 = 72;
inline constexpr int Montants2 = 74;
inline constexpr int PartCapital = 76;
inline constexpr int TauxCharges = 79;
inline constexpr int TrancheImpot = 80;
inline constexpr int CleSimulation = 81;
inline constexpr int Aexp = 82;
inline constexpr int Dividendes = 86;
} // namespace clisoc

namespace ccn {
inline constexpr int CCN = 1; // t6: agreement code (5)
inline constexpr int LIBLONG = 2; // t61: name (60)
inline constexpr int IDCC = 3; // t5: IDCC number without its leading zero
inline constexpr int OptionsConvention = 4; // t256: block of one-character flags, see OptionConvention
inline constexpr int MARQUE = 5; // t2: change marker
} // namespace ccn

namespace ifc {
inline constexpr int CODE = 1; // t6: agreement code (5), "00000" = legal minimum
inline constexpr int SEQUENCE = 2; // t4: "001", "002", ... in the order written
inline constexpr int Qualification = 3; // t2: the qualification the row applies to
inline constexpr int TypeDepart = 4; // t2: "1" retirement by the employer, "2" voluntary, "3" dismissal basis
inline constexpr int AGE = 5; // w4: age band
inline constexpr int AGEDEB = 1; //   index: first age
inline constexpr int AGEFIN = 2; //   index: age end (excluded)
inline constexpr int ANC = 6; // w4: seniority band
inline constexpr int ANCDEB = 1; //   index
inline constexpr int ANCFIN = 2; //   index
inline constexpr int ANCCAT = 7; // w4: category-seniority band, (0, 99) when not in use
inline constexpr int ANCCATDEB = 1; //   index
inline constexpr int ANCCATFIN = 2; //   index
inline constexpr int NBMOIS = 8; // r8: months of the row
inline constexpr int NBMOISA = 1; //   index: months granted
inline constexpr int NBMOISB = 2; //   index: months added per year beyond ANDEB
inline constexpr int ANDEB = 9; // r4: seniority from which NBMOISB applies
inline constexpr int MAX = 10; // r4: ceiling of the row's months, 999 = none
inline constexpr int MARQUE = 11; // t2: change marker
} // namespace ifc

namespace mortalit {
inline constexpr int TABLE = 1; // t7: table name ("TD1416")
inline constexpr int SEXE = 2; // t2: "M" or "F"
inline constexpr int AGE = 3; // t4: age on three digits
inline constexpr int SURVIVANTS = 4; // r4: lx, survivors at that age
} // namespace mortalit

namespace interfa {
inline constexpr int CODE = 1; // t15: code (14)
inline constexpr int MOTCLEF = 2; // t13: keyword (12)
inline constexpr int NUMERO1 = 3; // t6: first number, 5 digits, empty for 0
inline constexpr int NUMERO2 = 4; // t6: second number
// The row's text is the table's long text (longText()).
} // namespace interfa

// Fields of the business folders (to be merged into the list).
// SOCIETE (payroll, exchange)
namespace societe {
inline constexpr int CAISSES = 29; // t12: the complementary pension funds, two texts of 5
inline constexpr int CODARRCO = 1; //   slot: the ARRCO fund
inline constexpr int CODAGIRC = 2; //   slot: the AGIRC fund
} // namespace societe
// CLISOC (exchange)
namespace clisoc {
inline constexpr int DateCadre = 22; // t9: date since which the person is an executive
inline constexpr int DateArticle36 = 23; // t9: date since which the person is article 36
} // namespace clisoc
// CHARSOC: a company's rate rows, one per situation and category. A triple
// holds the total, employer and employee rates (TripletTaux), a quadruple adds
// the rate copied into the employees' records.
namespace charsoc {
inline constexpr int CODSOC = 1; // t9: company code (8)
inline constexpr int Situation = 2; // t2: "E" existing situation, "S" simulation
inline constexpr int CATEGORIE = 3; // t2: "1" executives, "2" article 36, "3" non-executives ("0" optimisation)
inline constexpr int ACT_ST = 4; // r12: accident at work, the same in all six rows
inline constexpr int TRAN_ST = 5; // r12: transport levy, the same in all six rows
inline constexpr int ARR_TA = 6; // r16: ARRCO tranche A; its fourth element 0 = rates not entered
inline constexpr int AGI_TB = 7; // r16: AGIRC tranche B (the second complementary tranche)
inline constexpr int AGI_TC = 8; // r16: AGIRC tranche C
inline constexpr int TauxSalarie = 4; //   index: the rate copied into the employees' records
inline constexpr int CM_STF = 10; // r12: complementary health, flat amounts
inline constexpr int CM_STP = 11; // r12: complementary health, rates
inline constexpr int PREV_TA = 12; // r12: provident, tranche A: PRED_TA + PREI_TA
inline constexpr int PREV_TB = 13; // r12: provident, tranche B: PRED_TB + PREI_TB
inline constexpr int PREV_TC = 14; // r12: provident, tranche C: PRED_TB + PREI_TB
inline constexpr int PRED_TA = 15; // r12: provident contribution PRED, tranche A
inline constexpr int PRED_TB = 16;
inline constexpr int PRED_TC = 17;
inline constexpr int PREI_TA = 18; // r12: provident contribution PREI, tranche A
inline constexpr int PREI_TB = 19;
inline constexpr int PREI_TC = 20;
inline constexpr int ART83_PSS = 22; // r12: article 83 on the social-security ceiling
inline constexpr int ART83_TA = 23; // r12: article 83, tranche A
inline constexpr int ART83_TB = 24; // r12: article 83, tranche B
inline constexpr int ART83_TC = 25; // r12: article 83, tranche C
inline constexpr int MARQUE = 36; // t2: change marker, "E" after every write
} // namespace charsoc
// CAISSRET: pension funds.
namespace caissret {
inline constexpr int CODRUBR = 1; // t6: fund code (5)
inline constexpr int NOMCAISSE = 2; // t31: fund name (30)
} // namespace caissret
// RETSURCO: the rubric rows of a person's contracts.
namespace retsurco {
inline constexpr int CODCLI = 1; // t10: person code (9)
inline constexpr int RUBRIQUE = 2; // t6: rubric code (5), "82001", ...
inline constexpr int SEQUENCE = 3; // t4: three-digit sequence
inline constexpr int MONTANT = 4; // r4: the rubric's amount (yearly contribution)
inline constexpr int CODSOC = 15; // t9: company code (8)
inline constexpr int OPTION = 16; // t2: the rubric's flag, "O" = URSSAF charges included
inline constexpr int MARQUE = 18; // t2: change marker, "E"
} // namespace retsurco
// PLAFSECU: the social-security ceiling of each year.
namespace plafsecu {
inline constexpr int ANNEE = 1; // t5: year (4)
inline constexpr int PLAFOND = 2; // r4: yearly ceiling
} // namespace plafsecu
// DOSENT: the companies put on the server.
namespace dosent {
inline constexpr int NUMCOMMER = 1; // t3: adviser number (2)
inline constexpr int NUMSOC = 2; // t7: company number (6)
inline constexpr int NOMSOCIETE = 3; // t31: company name at the last check-in (30)
inline constexpr int SIRET = 4; // t21: SIRET at the last check-in (20)
inline constexpr int ETATDOS = 5; // t2: "N" when the row is created
inline constexpr int POSTE = 7; // t9: workstation that holds the company; empty: on the server
inline constexpr int ARCHIVE = 11; // w2: 1 = the dossier is an archive, taken read-only
} // namespace dosent
// NAF: activity codes and their agreements.
namespace naf {
inline constexpr int APE = 1; // t5: activity code (4)
inline constexpr int CODCCN = 2; // t6: agreement code (5)
} // namespace naf
// ANNEXE: reference lists of codes and labels.
namespace annexe {
inline constexpr int LIBELLE = 3; // t31: the item's label (30)
} // namespace annexe
// PERIOCLI: a person's career periods.
namespace periocli {
inline constexpr int CODCLI = 1; // t10: person code (9)
inline constexpr int PROFESSION = 2; // t6: profession code (5)
inline constexpr int DEBUT = 3; // t9: start, YYYYMMDD
inline constexpr int FIN = 4; // t9: end, YYYYMMDD
inline constexpr int ENCOURS = 5; // t2: "O" = period still running (its end is today)
inline constexpr int CODSOC = 10; // t9: company code (8)
} // namespace periocli
// SALCLI: a person's yearly salaries.
namespace salcli {
inline constexpr int CODCLI = 1; // t10: person code (9)
inline constexpr int PROFESSION = 2; // t6: profession code (5)
inline constexpr int ANNEE = 3; // t5: year (4)
inline constexpr int CODSOC = 10; // t9: company code (8)
inline constexpr int TRIMESTRES = 11; // t1: quarters validated in the year, one byte
} // namespace salcli
// ENFANT: a person's children.
namespace enfant {
inline constexpr int CODCLI = 1; // t10: the parent's person code (9)
inline constexpr int NUMERO = 2; // t4: child number (3)
inline constexpr int DateNaiss = 8; // t9: birth date, YYYYMMDD
inline constexpr int AgeLimite = 11; // w2: age up to which the child is counted
} // namespace enfant
// REVENUS: a person's incomes.
namespace revenus {
inline constexpr int CODCLI = 1; // t10: person code (9)
inline constexpr int CODE = 2; // t6: income code (5)
inline constexpr int SEQUENCE = 3; // t4: three-digit sequence
inline constexpr int MONTANT = 4; // r4: yearly amount
inline constexpr int STATUT = 7; // t2: "V" = not counted
} // namespace revenus
// PROFCLI: a person's professions.
namespace profcli {
inline constexpr int CLASSE = 20; // t2: contribution class
} // namespace profcli
// PRODUITS: products and dossier parameters of a company or person.
namespace produits {
inline constexpr int CODPROD = 1; // t9: product or row kind (8), "PEEPEI  ", "IFC*****", "ORPARGEN", ...
inline constexpr int CODSOC = 2; // t9: company code (8)
inline constexpr int CODCLI = 3; // t10: person code (9)
inline constexpr int SEQUENCE = 4; // t4: three-digit sequence
} // namespace produits
// CLIENT: a private client.
namespace client {
inline constexpr int NUMCOMMER = 1; // t3: adviser number (2)
inline constexpr int NUMCLI = 2; // t7: client number (6)
inline constexpr int TYPECLI = 3; // t2: client kind
} // namespace client
