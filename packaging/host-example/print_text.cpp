// Prints the text of a PFS document, one line per paragraph:
//   print_text FILE
// Built with `c++ -std=c++20 print_text.cpp $(pkg-config --cflags --libs pfshost)`
// or with the CMakeLists.txt beside it (find_package(pfsfilter)).
#include <iostream>
#include <pfsfilter/host/document.h>
#include <pfsfilter/host/event_collector.h>

struct Printer : pfs::host::Sink {
    void Text(std::string_view utf8) override { std::cout << utf8; }
    void Tab() override { std::cout << '\t'; }
    void ParagraphEnd() override { std::cout << '\n'; }
};

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: print_text FILE\n";
        return 2;
    }
    pfs::host::Module module; // --module's path, $PFSFILTER_MODULE, or as installed
#ifdef PFSFILTER_MODULE_PATH
    pfs::host::Result r = module.Load(PFSFILTER_MODULE_PATH);
#else
    pfs::host::Result r = module.Load();
#endif
    std::unique_ptr<pfs::host::Stream> in;
    if (r)
        r = pfs::host::OpenInput(argv[1], in);
    Printer printer;
    pfs::host::EventCollector events(printer);
    pfs::host::Document doc(module);
    if (r)
        r = doc.Open(*in, events);
    if (r)
        r = doc.ReadToEnd();
    if (!r)
        std::cerr << argv[1] << ": " << r.Message() << '\n';
    return r ? 0 : 1;
}
