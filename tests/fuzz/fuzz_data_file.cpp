// The borehole data file (*.ldat8), read as the program opens it.
#include "fuzz_support.h"

#include "data/data_file.h"

#include <memory>

void wm::fuzz::FuzzOne(const QByteArray &input)
{
    std::unique_ptr<TWRDataModule> dataSet;
    LoadDataFile(InputFile(input, QStringLiteral(".ldat8")), dataSet);
}
