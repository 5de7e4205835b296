#pragma once

#include <QString>

struct zip_error;

// libzip's reasons worded in Russian for the user, libzip's own English text after them
// in parentheses ("файл не является архивом zip (Not a zip archive)").
class ZipReason
{
public:
    static QString ofCode(int code);
    static QString of(zip_error *error);

private:
    static QString russian(int code);
};
