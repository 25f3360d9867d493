#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts("ifcsocial [--root DIR] [--script FILE [--log FILE]] [--grapher FILE]");
            return 0;
        }
    }
    return 0;
}
