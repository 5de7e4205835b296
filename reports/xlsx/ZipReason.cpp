/*
 * Words libzip errors for the user, from either a bare code or an error object. Both ways meet in
 * of(), which puts the Russian reason before libzip's own text.
 */
#include "ZipReason.h"

#include <zip.h>

// A bare code has no text of its own, so a temporary error object is built around it. The reason
// must be composed before zip_error_fini(), because the string from zip_error_strerror() belongs
// to that object.
QString ZipReason::ofCode(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString reason = of(&error);
    zip_error_fini(&error);
    return reason;
}

QString ZipReason::of(zip_error *error)
{
    // The Russian part depends on libzip's code alone. When a system error lies behind it, the
    // detail comes through the English text.
    return russian(zip_error_code_zip(error)) + QStringLiteral(" (") + QString::fromUtf8(zip_error_strerror(error))
           + QLatin1Char(')');
}

QString ZipReason::russian(int code)
{
    // Codes that mean the same to the user share a wording, as the failures to read, seek and tell
    // do; the text in parentheses keeps the difference.
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("файл не является архивом zip");
    case ZIP_ER_NOENT:
        return QStringLiteral("файла нет");
    case ZIP_ER_OPEN:
        return QStringLiteral("файл не открывается");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return QStringLiteral("файл не читается");
    case ZIP_ER_EOF:
        return QStringLiteral("файл оборван");
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
        return QStringLiteral("архив повреждён");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("сжатые данные повреждены");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("способ сжатия не поддерживается");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("архив зашифрован");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("многотомные архивы не поддерживаются");
    case ZIP_ER_MEMORY:
        return QStringLiteral("не хватает памяти");
    case ZIP_ER_EXISTS:
        return QStringLiteral("файл уже существует");
    case ZIP_ER_TMPOPEN:
        return QStringLiteral("не удалось создать временный файл");
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
        return QStringLiteral("файл не записывается");
    case ZIP_ER_RENAME:
        return QStringLiteral("временный файл не удалось переименовать");
    case ZIP_ER_REMOVE:
        return QStringLiteral("файл не удалось удалить");
    case ZIP_ER_RDONLY:
        return QStringLiteral("файл только для чтения");
    // Any other code gets a general wording, so the message is never without a Russian part.
    default:
        return QStringLiteral("ошибка архива zip");
    }
}
