// The program's entry.

#include "app/TarnvikApp.h"

int main(int argc, char* argv[]) {
    return CTarnvikApp::Main(argc, argv);
}
