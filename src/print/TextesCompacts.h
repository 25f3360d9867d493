#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A row's cell texts held in one string, each after its length (seven bits
// a byte, the high bit saying another byte follows): a long table keeps its
// rows at the size of their texts.
class TextesCompacts {
public:
    void ajoute(std::string_view texte)
    {
        size_t n = texte.size();
        while (n >= 0x80) {
            octets_.push_back(static_cast<char>(0x80 | (n & 0x7f)));
            n >>= 7;
        }
        octets_.push_back(static_cast<char>(n));
        octets_.append(texte);
        ++nombre_;
    }
    size_t size() const { return nombre_; }
    bool empty() const { return nombre_ == 0; }

    // Reads the texts in turn.
    class Lecteur {
    public:
        explicit Lecteur(const TextesCompacts& t)
            : octets_(t.octets_)
        {
        }
        bool fini() const { return pos_ >= octets_.size(); }
        std::string_view suivant()
        {
            size_t n = 0;
            for (int decalage = 0;; decalage += 7) {
                const auto o = static_cast<unsigned char>(octets_[pos_++]);
                n |= static_cast<size_t>(o & 0x7f) << decalage;
                if (!(o & 0x80))
                    break;
            }
            const std::string_view texte = octets_.substr(pos_, n);
            pos_ += n;
            return texte;
        }

    private:
        std::string_view octets_;
        size_t pos_ = 0;
    };

    // Text i; empty beyond the last.
    std::string_view operator[](size_t i) const
    {
        Lecteur l(*this);
        std::string_view t;
        for (size_t k = 0; k <= i; ++k) {
            if (l.fini())
                return {};
            t = l.suivant();
        }
        return t;
    }

    void reserve(size_t octets) { octets_.reserve(octets); }
    size_t octets() const { return octets_.size(); }

private:
    std::string octets_;
    size_t nombre_ = 0;
};
