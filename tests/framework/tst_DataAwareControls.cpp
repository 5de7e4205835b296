#include "TestMain.h"
class T : public QObject { Q_OBJECT };
VELMAR_FRAMEWORK_TEST_MAIN(T)
#include "tst_DataAwareControls.moc"
