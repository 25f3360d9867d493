#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text and number conversions shared by every subsystem. Texts are UTF-8 in
// memory; the operations work on characters, and positions count characters
// from 1. None of them fails: a text that is not a number reads as 0.
//
// Blanks are the space and "ÿ" (character 255); the number readers and
// FormatMilliers look at the first 30 characters of their input only.

// Accent table: ÄÅàáâäå→a, Çç→c, èéêë→e, ìíîï→i, Öòôö→o, Üùúû→u; every other
// character (other upper-case accented letters included) is unchanged.
std::string SupprimeAccents(std::string_view texte);
// Upper case of the letters of Windows-1252: "a" to "z" and the accented
// letters ("é" → "É", "œ" → "Œ"); "ÿ" (a blank) and "ß" stay. A text that is
// not UTF-8 is taken as Windows-1252 bytes and stays in that code page. Texts
// compared in upper case are both upper-cased at the comparison, so a text
// stored before (as "LEFèVRE") still matches.
std::string Majuscule(std::string_view texte);
// The same (the name of the shown and printed texts' callers).
std::string MajusculeAffichage(std::string_view texte);
// "a" to "z" alone upper-cased: for what was stored in that form (the
// adviser's password digest, the server folder).
std::string MajusculeAscii(std::string_view texte);
// MajusculeAscii(texte) starts with `debut` (upper case), decided on the
// first bytes in place.
bool CommenceParAscii(std::string_view texte, std::string_view debut);
// Lower case of the same letters ("É" → "é", "Œ" → "œ"); "Ÿ" stays.
std::string Minuscule(std::string_view texte);
// SupprimeAccents, then Majuscule.
std::string MajusculeSansAccent(std::string_view texte);

// --- Text to number -------------------------------------------------------

// Real with a comma or a point as decimal point; every space and non-breaking
// space inside the number is ignored ("1 234 567,89").
double ChaineEnReel(std::string_view texte);
// Real; every space and NUL is ignored.
double ChaineVersReel(std::string_view texte);
// Integer (sign and digits, or "$" and hexadecimal digits); "12.5" reads as 0.
int32_t ChaineEnEntier(std::string_view texte);
// Integer part: the text is cut before its first "." (else its first ",").
int32_t ChaineVersEntier(std::string_view texte);
// ChaineEnEntier of the part before the first ".".
int32_t PartieEntiere(std::string_view texte);

// --- Number to text -------------------------------------------------------

// Fixed notation with |decimales| decimals, right-aligned in |largeur|
// characters (never cut). A positive width fills with zeros and puts the sign
// first ("-0012.50"); a negative width prints a zero value as blanks; negative
// decimals strip the trailing zeros and a trailing decimal point.
std::string ReelEnChaine(int largeur, int decimales, double valeur);
std::string ReelVersChaine(int largeur, int decimales, float valeur);
std::string ReelDeuxDecimales(double valeur);
// Decimal, right-aligned in `largeur` characters, zero-filled with the sign
// first when the width is at least 1 ("00042", "-0042"); never cut.
std::string EntierEnChaine(int32_t valeur, int largeur);
std::string EntierVersChaine(int32_t valeur, int largeur);
std::string EntierEnChaineZero(int32_t valeur, int largeur);
// The counter as EntierEnChaine writes it; then the step is added to it.
std::string EntierEnChaineSigne(int32_t& compteur, int largeur, int32_t pas);
std::string EntierEnTexte(int32_t valeur);
std::string EntierEnTexte1(int32_t valeur);
// General format: up to 15 significant digits, "," as decimal separator, no
// trailing zeros.
std::string ReelEnTexte(double valeur);
// Nearest integer, an exact half going to the even neighbour.
int32_t Arrondi(double valeur);
// A space before every third character counted from the end ("1 234 567").
std::string FormatMilliers(std::string_view texte);
// A number's integer digits grouped by thousands, its sign kept on it and its
// decimals unchanged ("-1234.50" gives "-1 234.50"); blanks around are
// trimmed, and a text that is not a plain number comes back as it is.
std::string FormatMilliersDecimales(std::string_view texte);
// `nombre` non-breaking spaces.
std::string EspacesInsecables(int nombre);
// |x| raised to numerateur / denominateur, negative when x is negative and the
// integer part of the numerator is odd; 1 for x = 0; a zero denominator is 1.
double Puissance(double x, double numerateur, double denominateur);

// --- Text tools -----------------------------------------------------------

// Cut to `longueur` characters, or padded with spaces on the right to it.
std::string CompleteChaine(std::string_view texte, int longueur);
std::string AjusteLongueur(std::string_view texte, int longueur);

// Trim modes: 0 leading blanks, 1 inner runs of blanks down to one space,
// 2 trailing blanks, 3 all three, 4 as 3 then a leading "(...)" group moves
// to the end ("(SA) ATELIERS" → " ATELIERS (SA) "), 5 everything up to the
// first ")" removed.
std::string NettoieChaine(std::string_view texte, int mode);
std::string NettoieTexte(std::string_view texte, int mode);
// Nothing left after NettoieChaine mode 3.
bool EstVide(std::string_view texte);
// Every space and every NUL removed.
std::string SupprimeEspaces(std::string_view texte);
std::string SupprimeBlancs(std::string_view texte);
// Every occurrence of the first character of `caractere` removed (nothing
// when it is empty).
std::string SupprimeCaractere(std::string_view texte, std::string_view caractere);
// Every occurrence of the first character of `ancien` replaced by the first
// character of `nouveau`.
std::string RemplaceCaractere(std::string_view texte, std::string_view ancien, std::string_view nouveau);
// From position `debut` on, each character of `source` found becomes the
// character at the same place in `cible`; replacements chain ("ab"→"bc"
// turns "a" into "c").
std::string ConvertitCaracteres(std::string_view texte, std::string_view source, std::string_view cible,
                                int debut);
// The first character that is not a space, upper-cased (Majuscule).
std::string PremiereMajuscule(std::string_view texte);
// Characters by position (from 1); what is available when the text is shorter.
std::string Gauche(std::string_view texte, int n);
std::string FinChaine(std::string_view texte, int position);
std::string Milieu(std::string_view texte, int position, int n);

// --- Lists and arrays -----------------------------------------------------
// The splitters fill the slots 0 to n-1 of `tableau` (grown to n slots when
// smaller), each with the text up to the next separator.

// Stops after the slot that uses the text up: later slots keep their value.
void DecoupeVirgule(std::string_view texte, std::vector<std::string>& tableau, int n);
// The next ones fill all n slots (empty once the text is used up).
void DecoupeChaineVirgule(std::string_view texte, std::vector<std::string>& tableau, int n);
void DecoupePointVirgule(std::string_view texte, std::vector<std::string>& tableau, int n);
void DecoupeSeparateur(std::string_view texte, std::vector<std::string>& tableau, int n,
                       std::string_view separateur);
// n = -1 fills every slot of the array.
void DecoupeCaractere(std::string_view texte, std::vector<std::string>& tableau, std::string_view separateur,
                      int n);

// Sorts the slots premier to dernier (0-based, dernier -1 = the last slot)
// without regard to case or accents; other slots are not touched.
void TriTableau(std::vector<std::string>& tableau, int premier, int dernier);
// Sum of the slots debut to fin (0-based; -1 = first / last), added in
// single precision; 0 when fin is before debut.
float SommeTableau(const std::vector<float>& tableau, int debut, int fin);
