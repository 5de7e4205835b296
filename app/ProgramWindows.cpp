/*
 * Builds the program's windows and data modules in one pass, which ProgramEntry::run() makes after
 * it has opened the settings file. Each create() call constructs an object, names it and registers
 * it with ApplicationComponents, through which it can then be found by that name.
 */
#include "ProgramWindows.h"

#include "TDMSprav.h"
#include "TDmSqlAdd.h"
#include "TForm1.h"
#include "TFormAbout.h"
#include "TFormM.h"
#include "TFormMRO.h"
#include "TFormMRODocY.h"
#include "TFormProgressBar.h"
#include "TFormRes.h"
#include "TfAdress.h"
#include "TfAktUcenka.h"
#include "TfAktUcenkaList.h"
#include "TfVyplata.h"
#include "TfVyplataList.h"
#include "TfCard.h"
#include "TfConst.h"
#include "TfDProdano.h"
#include "TfDUcenka.h"
#include "TfDVozvrat.h"
#include "TfEdIzm.h"
#include "TfEdIzmList.h"
#include "TfFilterCard.h"
#include "TfFiz.h"
#include "TfFizList.h"
#include "TfGorod.h"
#include "TfKem.h"
#include "TfKemList.h"
#include "TfLocate.h"
#include "TfLocateDoc.h"
#include "TfPath.h"
#include "TfPredmet.h"
#include "TfPredmetList.h"
#include "TfProiz.h"
#include "TfProizList.h"
#include "TfRefInfo.h"
#include "TfReport.h"
#include "TfStreet.h"
#include "TfTovar.h"
#include "TrTOCard.h"
#include "TrTOCardPrihod.h"
#include "TrTOSum.h"

// One line per component, in the order of start-up. A window that is not built
// yet keeps its place as a comment until it is.
void ProgramWindows::createAll()
{
    // The returned pointers are dropped here: the objects are reached through
    // ApplicationComponents, and ProgramEntry's destructor ends them with destroyAll(). A
    // constructor runs before its own object is named and registered, so it cannot look itself up
    // there.
    create<TDMSprav>("DMSprav");
    // ProgramEntry finds the main window by this exact name and type, then shows it and connects
    // to its closed signal; change them in both places together.
    create<TForm1>("Form1");
    create<TFormRes>("FormRes");
    create<TDmSqlAdd>("DmSqlAdd");
    create<TfFiz>("fFiz");
    create<TfFizList>("fFizList");
    create<TfGorod>("fGorod");
    create<TfStreet>("fStreet");
    create<TfConst>("fConst");
    create<TfCard>("fCard");
    create<TfAdress>("fAdress");
    create<TfPredmetList>("fPredmetList");
    create<TfPredmet>("fPredmet");
    create<TfEdIzmList>("fEdIzmList");
    create<TfEdIzm>("fEdIzm");
    create<TfTovar>("fTovar");
    create<TfDProdano>("fDProdano");
    create<TfDVozvrat>("fDVozvrat");
    create<TfDUcenka>("fDUcenka");
    create<TfReport>("fReport");
    create<TFormAbout>("FormAbout");
    create<TfAktUcenkaList>("fAktUcenkaList");
    create<TfAktUcenka>("fAktUcenka");
    create<TfVyplataList>("fVyplataList");
    create<TfVyplata>("fVyplata");
    create<TfFilterCard>("fFilterCard");
    create<TfKemList>("fKemList");
    create<TfKem>("fKem");
    create<TrTOCard>("rTOCard");
    create<TrTOCardPrihod>("rTOCardPrihod");
    create<TrTOSum>("rTOSum");
    create<TfLocate>("fLocate");
    create<TfPath>("fPath");
    create<TFormProgressBar>("FormProgressBar");
    create<TfProizList>("fProizList");
    create<TfProiz>("fProiz");
    create<TfRefInfo>("fRefInfo");
    create<TFormMRODocY>("FormMRODocY");
    create<TfLocateDoc>("fLocateDoc");
    create<TFormM>("FormM");
    // A window added after this one can reach all of those above while it is created, and moves
    // none of them from its place.
    create<TFormMRO>("FormMRO");
}
