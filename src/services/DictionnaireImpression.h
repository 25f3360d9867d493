#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The report value store and the print-request list of one print run.
//
// A study writes every printed figure, already formatted, as a named text
// under its document's prefix; a report later reads it back by the same name.
// The key of a value is the concatenation of prefix, name, index 1 and
// index 2, with nothing added between them, upper-cased as a whole ("a" to
// "z" only): a key built by one side must be rebuilt character for character
// by the other. The value is kept exactly as given.
//
// The print-request list holds one line per document to produce, the kind
// code, "," and the prefix, both upper-cased, in the order registered; the
// chapter selection of a request is stored under its prefix and "IWCODE".
//
// Order of a run: InitVariables; writes and requests; TrieVariables; reads
// (any number of renderings); LibereVariables. Reads stay correct for values
// written after the sort, and when a key was written twice the value written
// last is read. GUI thread only.
//
// A study's store may hold millions of lines: the lines written are kept in
// memory up to a bound, then put in key order as one segment of an unnamed
// temporary file, read through a mapping whose pages the process lets go as
// the reads move on. A sort merges only the segments whose keys overlap (the
// segments of one document), so that the store's memory stays about that
// bound whatever the study's size. Without a temporary file, or once the
// temporary folder is full, the segments stay in memory. A read that cannot
// read the file back throws platform::EchecFichierTemporaire, which stops
// the print.
//
// Measured on 2026-12-15 (bench_DictionnaireImpression, 1,000,000 values,
// median of 5, load 26 to 33 on 8 processors): a print's writes, sort and
// reads in row order take 0.91 s of processor time, against 2.72 s for a
// plain sorted list of "KEY=value" lines and 2.28 s for a SQLite temporary
// table of the same rows, indexed once written; the heap once sorted holds
// 0.9 MB, against 108 MB and 2.1 MB (the table's pages past SQLite's cache
// go to its file). Reads in a shuffled order cost more than either (21.4 s
// against 3.2 s and 11.4 s): the reports read row after row.

// Empty store and request list, no current prefix, cursor at 0.
void InitVariables();
// Frees the request list and the store.
void LibereVariables();

// What a document of this print keeps from one rendering to the next, by
// its prefix (a report's selection memory): empty until kept. Emptied by
// InitVariables, LibereVariables and VideMemoiresDocuments.
std::vector<std::string>& MemoireDocument(std::string_view prefixe);
// The same when kept; null otherwise.
const std::vector<std::string>* MemoireDocumentConnue(std::string_view prefixe);
void VideMemoiresDocuments();

// Appends the request line, then stores `selection` under prefix + "IWCODE".
bool AjouteImpression(std::string_view code, std::string_view prefixe, std::string_view selection);
// Moves the request cursor back to the start; returns the empty text.
std::string PremiereImpression();
// The next request line, or the empty text once every request was handed out
// (until PremiereImpression).
std::string ImpressionSuivante();

bool EcritVariable(std::string_view prefixe, std::string_view nom, std::string_view valeur,
                   std::string_view indice1 = {}, std::string_view indice2 = {});
// The value stored as plain decimal text ("-" in front when negative).
bool EcritVariableEntier(std::string_view prefixe, std::string_view nom, int32_t valeur,
                         std::string_view indice1 = {}, std::string_view indice2 = {});
// Sorts the store for reading by binary search.
void TrieVariables();
// The lines kept in memory before they go to the store's file (0: the
// default, 262,144); for tests and benches.
void FixeLignesEnMemoireVariables(size_t lignes);

// Makes `prefixe` the prefix of every later LitVariable.
bool FixeCodeCourant(std::string_view prefixe);
// The value of the key, or the empty text when no line carries it. An empty
// prefix stands for the current one; the prefix used becomes the current one.
std::string LitVariableCode(std::string_view prefixe, std::string_view nom,
                            std::string_view indice1 = {}, std::string_view indice2 = {});
// LitVariableCode under the current prefix.
std::string LitVariable(std::string_view nom, std::string_view indice1 = {}, std::string_view indice2 = {});
// A figure another program writes for a sentence, as it wrote it; `zero`
// where it wrote none or only blanks, so that no sentence reads "de  ans".
std::string LitChiffre(std::string_view nom, std::string_view zero = "0");

// Every line of the store, "KEY=value", in its order (key order once sorted).
std::vector<std::string> LignesVariables();

// The order of the store: unsigned byte comparison, a text before any longer
// text it begins; 1, 0 or -1. No locale and no case folding.
int CompareVariables(std::string_view a, std::string_view b);
