// The program's entry: the application with the test control and the screenshot tour when a run asks for them.

#include "app/TarnvikApp.h"
#include "automation/Automation.h"

int main(int argc, char* argv[]) {
    return CTarnvikApp::Main(argc, argv, &shell::CAutomation::Make);
}
