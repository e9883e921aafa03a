// Project1: the receiver client. The presenter is chosen first (GTK on a display, else
// headless); then the application runs its two windows.
#include "app/PresenterLoader.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "framework/Forms.h"

int main(int argc, char** argv) {
  InstallProgramPresenter(argc, argv);
  TApplication application(nullptr);
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->Run();
  return 0;
}
