// Compiled with -fexec-charset=CP932: every literal here is Shift_JIS.
#include "app/texts.h"

namespace Texts {
// The caption is "Mulsheet Ver." + the version the build sets + this end.
const std::string_view FormCaptionBegin = "Mulsheet Ver.";
// The version stands right before this text, so the gap between them is the full-width space at
// its start, two bytes (0x81 0x40) in Shift_JIS. Code that looks for an ASCII blank does not find
// it.
const std::string_view FormCaptionEnd = "　-- Sheetrun";
// The font's Japanese name, with full-width letters and an ASCII blank between them. Windows finds
// a font by its name, so half-width letters here would ask for a different one.
const std::string_view FontName = "ＭＳ Ｐゴシック";
// The letter after & is the button's access key. The captions here use Z, P, X, R, J, D, F, S, A,
// E, U, N, G, O and V, each once, so a new caption needs another letter. NoDrawingNotice quotes
// this caption with its Z; the two change together.
const std::string_view OpenButtonCaption = "図面ファイル選択(&Z)";
const std::string_view PrintButtonCaption = "印刷開始(&P)";
const std::string_view CloseButtonCaption = "終了(&X)";
const std::string_view SelectAllButtonCaption = "全ON";
const std::string_view SelectNoneButtonCaption = "全OFF";
const std::string_view DrawingNameLabelCaption = "図面ファイル名";
const std::string_view PrinterLabelCaption = "プリンタ：";
const std::string_view PaperLabelCaption = "印刷可能範囲：";
const std::string_view PrefixLabelCaption = "前文字";
const std::string_view SuffixLabelCaption = "後文字";
// SetKeyInOrder has the same words but belongs to the print set file, so rewording this caption
// must not carry over to it.
const std::string_view InOrderCheckCaption = "1枚ずつ印刷";
const std::string_view ReprintFailedButtonCaption = "失敗分を再印刷(&R)";
const std::string_view JwCadWayCaption = "Jw_cadで印刷(&J)";
const std::string_view DirectWayCaption = "直接印刷(&D)";
const std::string_view SavePdfButtonCaption = "PDFで保存(&F)";
const std::string_view PrinterSettingsButtonCaption = "プリンタの設定(&S)...";
// The text for the user, a bar, then the file mask. The bar (0x7C) can also be the second byte of
// a Shift_JIS character, as in ポ (0x83 0x7C), so code that splits at single bytes would cut a
// description holding one.
const std::string_view PdfFilter = "PDFファイル(*.pdf)|*.pdf";
// The two literals join with nothing between them: no blank or line break appears where the source
// line ends.
const std::string_view WayHint =
    "Jw_cadで印刷：用紙ごとにJw_cadを起動して印刷します。直接印刷：Jw_cadを使わず、選んだ用紙を1つの印刷ジョブで"
    "プリンタへ送ります";
// Quotes PrintButtonCaption without its access key; a new caption there needs a new text here.
const std::string_view ListHint =
    "図面ファイル選択後、印刷する項目を選択して［印刷開始］をクリックして下さい"
    "（SHIFT/CTRLを押しながらマウスクリックで複数選択）";
const std::string_view OpenFilter = "Jw_cadデータ(*.jww)|*.jww";
const std::string_view DefaultPrefix = "ZTEMP";

const std::string_view SelectDrawing = "図面ファイル(JWW形式)を選択して下さい";
const std::string_view LoadedWhole = "図面ファイルを正常に読み込みました";
const std::string_view LoadedInPart = "図面ファイルはエラー／欠落していましたが読み込みました";
const std::string_view MarkCount = "【印刷原点文字数】";
// Comes after MarkCount and its number, and takes a number itself: 【印刷原点文字数】12  (非表示レイヤ印刷原点文字数：3).
// The second byte of 表 is 0x5C, the backslash's code, so a search for a backslash by bytes would
// hit inside this text.
const std::string_view HiddenMarkCount = "  (非表示レイヤ印刷原点文字数：";
const std::string_view HiddenMarkCountEnd = ")";
const std::string_view BadPrefix = "前文字にファイル名使用不可文字があります";
const std::string_view BadSuffix = "後文字にファイル名使用不可文字があります";
const std::string_view NoSheets = "印刷原点情報がありませんので印刷は出来ません";
const std::string_view NoSheetChosen = "印刷する用紙が選ばれていません。一覧で用紙を選んで下さい";
const std::string_view PrintCancelled = "印刷をキャンセルしました";
// Sheets already handed to Jw_cad still come out, so the user is told to wait for them.
// PrintStoppedDirect says the opposite: there the sheets share one job, and a stopped job is not
// sent.
const std::string_view PrintStopped = "[ESC]印刷を中断しました。中断するまでの Jw_cad起動＆印刷されるのをお待ち下さい";
const std::string_view PrintDone = "[完了] Jw_cadが起動され印刷されるのをお待ち下さい";
const std::string_view ConfirmPrint = "連続で Jw_cadを起動し印刷を開始します。よろしいですか？";
const std::string_view NoPrinter = "プリンタがありませんので印刷は出来ません";
// Ends in a full-width colon, like the next three, because the name of what failed goes behind it.
const std::string_view SheetNotWritten = "[エラー] 印刷用図面ファイルを書き込めませんでした：";
const std::string_view SheetIsLoadedDrawing = "[エラー] 読み込んだ図面ファイルと同じ名前になるため書き込みません：";
const std::string_view SheetKeyNotAName = "[エラー] 図面ファイル名に使用できない文字があります：";
const std::string_view JwCadNotStarted = "[エラー] Jw_cadを起動できませんでした：";
// The halves bring the blanks around the count: with 3 they give 印刷できなかった図面が 3 枚あります.
const std::string_view SheetsFailedBegin = "[完了] 印刷できなかった図面が ";
const std::string_view SheetsFailedEnd = " 枚あります";
const std::string_view NotADrawing = "図面ファイル(JWW形式)ではないため開けません：";
const std::string_view FileNameNotShiftJis = "ファイル名に使用できない文字があるため開けません";
const std::string_view ProgramFolderNotShiftJis = "プログラムのフォルダ名に使用できない文字があるため印刷は出来ません";
// A notice, not an error: when the wait runs out, the run goes on to the next sheet while Jw_cad
// is still open.
const std::string_view JwCadStillRunning = "[注意] Jw_cadが時間内に終了しないため次へ進みます：";
const std::string_view FolderBusy =
    "[エラー] 同じフォルダで別の Mulsheet が印刷中です。その印刷が終わってからもう一度お試し下さい";
// Ends in CR LF so that what is added to the question starts on a line of its own.
const std::string_view ConfirmReadInPart =
    "図面ファイルはエラー／欠落していましたが読み込みました。読めなかった部分は印刷されません。\r\n";
// Has no blank in front, so the count stands directly before it, as in 5枚を印刷します。
const std::string_view ConfirmSheetCount = "枚を印刷します。";
const std::string_view ConfirmFindingsBegin = "確認事項が";
const std::string_view ConfirmFindingsEnd = "件あります。";
const std::string_view FileInTheWay = "[エラー] 同じ名前のファイルがあるため印刷用図面ファイルを書き込みません：";
const std::string_view CopyInUse = "[エラー] Jw_cadが使用中のため印刷用図面ファイルを書き込みません：";
// The bracket opened here is closed by NothingPrintedEnd, so the two go together: （4 枚）.
const std::string_view NothingPrintedBegin = "[エラー] 1枚も印刷できませんでした（";
const std::string_view NothingPrintedEnd = " 枚）";
// Starts with a full-width space that parts it from the text it is added to; PrinterTried is built
// alike.
const std::string_view JwCadTried = "　起動できなかったプログラム：";
const std::string_view CopiesKeptBegin = "[注意] Jw_cadが使用中の印刷用図面ファイル ";
const std::string_view CopiesKeptEnd = " 個を残しました（次回の起動時に削除します）";
const std::string_view ConfirmPrintDirect = "Jw_cadを使わずにプリンタへ直接印刷します。よろしいですか？";
const std::string_view PrintDoneDirect = "[完了] 印刷データをプリンタへ送りました";
const std::string_view PrintStoppedDirect = "[ESC]印刷を中断しました。この印刷はプリンタへ送っていません";
const std::string_view PrinterTried = "　プリンタ：";
const std::string_view JobRefused = "[エラー] プリンタが印刷を受け付けませんでした：";
const std::string_view PageNotDrawn = "[エラー] 用紙を描けませんでした：";
const std::string_view ConfirmSavePdf = "PDFファイルに保存します。よろしいですか？";
const std::string_view PdfSaved = "[完了] PDFファイルを保存しました";
const std::string_view PdfStopped = "[ESC]PDFファイルの保存を中断しました";
const std::string_view NoPdfPrinterBegin = "[エラー] PDFを作るプリンタ「";
// The 12 is the printer's place in the settings file: four lines for the window, then folder,
// prefix, suffix, in order, wait limit, preview share, way of printing, printer. A line put in
// before it makes this number wrong.
const std::string_view NoPdfPrinterEnd = "」がありません。Windowsの設定でプリンタを追加するか、設定ファイルの12行目にPDFを作るプリンタの名前を書いて下さい";
const std::string_view NoPdfPrinterShortEnd = "」がありません";
const std::string_view BadPdfName = "[エラー] このファイル名ではPDFファイルを保存できません";
const std::string_view DirectNotAvailable = "この環境ではプリンタへの直接印刷はまだ使えません";
const std::string_view FindingCount = "確認事項：";
const std::string_view FindingCountEnd = " 件";
const std::string_view NoFindings = "確認事項：なし";
const std::string_view CheckingDrawings = "図面を確認中：";
const std::string_view CopyRenamed = "[注意] 印刷用図面ファイル名が他の図面と重なるため名前を変えました：";
// A set of drawings
const std::string_view DrawingCount = "【図面数】";
// Opens a bracket, as DrawingsMissing does, but has no end of its own; the text that is just the
// closing bracket is HiddenMarkCountEnd.
const std::string_view DrawingsReadInPart = "  (エラー／欠落：";
const std::string_view DrawingsMissing = "  (見つからない図面：";
const std::string_view DrawingMissing = "[エラー] 図面ファイルが見つかりません：";
const std::string_view DrawingAlreadyInSet = "この図面ファイルはすでに一覧にあります：";
const std::string_view DrawingsAdded = "図面ファイルを追加しました：";
const std::string_view DrawingsAddedEnd = " 個";
const std::string_view NoDrawingsInFolder = "このフォルダには図面ファイル(JWW形式)がありません：";
const std::string_view AddButtonCaption = "図面追加(&A)";
const std::string_view RemoveButtonCaption = "図面を外す(&E)";
const std::string_view MoveUpButtonCaption = "上へ(&U)";
const std::string_view MoveDownButtonCaption = "下へ(&N)";
const std::string_view SavePdfsButtonCaption = "用紙ごとにPDF(&G)";
const std::string_view ConfirmSavePdfs = "用紙ごとにPDFファイルを保存します。よろしいですか？";
const std::string_view PdfsSaved = "[完了] 用紙ごとのPDFファイルを保存しました";
// Ends in CR LF so that the file names start below the question. PdfsInTheWayMore and its end then
// take the number of those not named, as in ほか 7 個.
const std::string_view PdfsInTheWayBegin = "次のファイルはすでにあります。置き換えますか？\r\n";
const std::string_view PdfFolderPrompt = "PDFファイルを保存するフォルダ";
const std::string_view PdfsInTheWayMore = "ほか ";
const std::string_view PdfsInTheWayMoreEnd = " 個";
const std::string_view OpenSetButtonCaption = "印刷セットを開く(&O)";
const std::string_view SaveSetButtonCaption = "印刷セットを保存(&V)";
const std::string_view AddHint = "図面を一覧に追加します（複数の図面を選べます）";
const std::string_view RemoveHint = "プレビューに出ている図面を一覧から外します（図面ファイルは消しません）";
const std::string_view MoveHint = "プレビューに出ている図面を一覧の中で上・下へ動かします（印刷の順番になります）";
const std::string_view OpenSetHint = "保存しておいた図面・用紙・印刷のしかたを開きます";
const std::string_view SaveSetHint = "一覧の図面・選んだ用紙・印刷のしかたをファイルに保存します";
const std::string_view SetFilter = "印刷セット(*.txt)|*.txt";
const std::string_view SetSaved = "[完了] 印刷セットを保存しました：";
const std::string_view SetNotSaved = "[エラー] 印刷セットを保存できませんでした：";
const std::string_view SetNotRead = "[エラー] 印刷セットを読み込めませんでした：";
const std::string_view SetOpened = "印刷セットを開きました：";
const std::string_view SetEmpty = "[エラー] 印刷セットに図面がありません：";
const std::string_view DrawingChangedSinceSet = "[注意] 図面ファイルは印刷セットの保存後に変更されています：";
const std::string_view SheetGoneFromSetBegin = "[注意] 印刷セットの用紙「";
const std::string_view SheetGoneFromSetEnd = "」はこの図面にありません";
const std::string_view NoSetToSave = "印刷セットに入れる図面がありません";

const std::string_view NoDrawingNotice =
    "［図面ファイル選択(Z)］で図面ファイルを開くか、図面ファイルをこの画面にドラッグしてください";
// Tells the user what makes a mark, so it has to agree with what the scan of a drawing accepts as
// one.
const std::string_view NoMarksNotice =
    "印刷原点の文字がありません。用紙の基準点に線色9で【印刷原点】と書いた文字を置いてください。";

const std::string_view DefaultPrinterName = "<標準プリンタ>";
const std::string_view PrinterLabel = "プリンタ：";
// Width comes first, then height: 420 and 297 give 用紙サイズ：横420mm，縦297mm.
const std::string_view PaperSizeLabel = "用紙サイズ：横";
const std::string_view PaperSizeMiddle = "mm，縦";
const std::string_view PaperSizeEnd = "mm";

const std::string_view DefaultJwCadPath = "C:\\JWW\\Jw_win.exe";

// The print set file: its first line, its item names and ways of printing
// (written to the file in UTF-8), what is said of its problems, and the
// tokens and default of the per-sheet PDF names
const std::string_view PrintSetHeader = "Mulsheet印刷セット";
// These item names are the file's format, not just words on the screen. After a rewording, sets
// saved with the old word hold an item that is no longer known (SetUnknownKey).
const std::string_view SetKeyWay = "印刷方法";
const std::string_view SetKeyPrefix = "接頭辞";
const std::string_view SetKeySuffix = "接尾辞";
const std::string_view SetKeyInOrder = "1枚ずつ印刷";
const std::string_view SetKeyWaitLimit = "待ち時間";
const std::string_view SetKeyCopies = "部数";
const std::string_view SetKeyPdfFile = "PDFファイル";
const std::string_view SetKeyPdfFolder = "PDFフォルダ";
const std::string_view SetKeyPdfNamePattern = "PDF名";
// Begins a drawing in the file: what belongs to a drawing comes after its 図面= line, and a line
// found too early gets SetOutsideDrawing.
const std::string_view SetKeyDrawing = "図面";
const std::string_view SetKeyStamp = "更新";
const std::string_view SetKeySheet = "用紙";
// This and the next three are the values of SetKeyWay, as in 印刷方法=PDF, and so are part of the
// file's format too.
const std::string_view SetWayJwCad = "Jw_cad";
const std::string_view SetWayPrinterJob = "直接印刷";
const std::string_view SetWayPdfFile = "PDF";
const std::string_view SetWayPdfPerSheet = "用紙ごとにPDF";
const std::string_view SetProblemLine = "行目：";
const std::string_view SetProblemTextBegin = "「";
const std::string_view SetProblemTextEnd = "」";
const std::string_view SetNotASetFile = "印刷セットのファイルではありません";
// The limit is written into the words, as in SetLongLine, SetTooManyDrawings and SetTooManySheets;
// a changed limit in the reader needs a changed text here.
const std::string_view SetTooLarge = "印刷セットのファイルが大きすぎます（1MBまで）";
const std::string_view SetUnreadable = "印刷セットのファイルを読めません";
const std::string_view SetUnknownVersion = "この版の印刷セットは知りません。読める行だけ読みます";
const std::string_view SetLongLine = "行が長すぎます（4096バイトまで）";
// The file is UTF-8 while the program works in Shift_JIS, so a character can be valid in the file
// and still have no Shift_JIS form.
const std::string_view SetNotShiftJis = "Shift_JISで書けない文字があります";
const std::string_view SetControlCharacter = "制御文字があります";
const std::string_view SetNoEquals = "「名前=値」の形ではありません";
const std::string_view SetUnknownKey = "知らない項目です";
// The first value wins, not the last; SetRepeatedDrawing likewise drops the later drawing.
const std::string_view SetRepeatedSetting = "同じ項目が前にあります。前の値を使います";
const std::string_view SetBadValue = "値が正しくありません";
const std::string_view SetBadPath = "ファイル名が正しくありません。この図面は使いません";
const std::string_view SetOutsideDrawing = "「図面=」の行より前にあります";
const std::string_view SetRepeatedDrawing = "同じ図面が前にあります。この図面は使いません";
const std::string_view SetRepeatedSheet = "この図面に同じ用紙が前にあります";
const std::string_view SetTooManyDrawings = "図面が多すぎます（1000まで）。ここから後の図面は使いません";
const std::string_view SetTooManySheets = "用紙が多すぎます（全部で10000まで）。ここから後の用紙は使いません";
const std::string_view SetTooManyProblems = "問題が多すぎます。ここから後の問題は知らせません";
const std::string_view SetCannotWrite = "印刷セットに書けない値です";
const std::string_view SetWriteFailed = "印刷セットのファイルを書けません";
// Expand compares the tokens byte for byte, braces included, and also takes the ASCII forms
// {drawing}, {sheet} and {n}. Rewording a token turns it into plain text in patterns saved before.
const std::string_view SheetPdfTokenDrawing = "{図面}";
const std::string_view SheetPdfTokenSheet = "{用紙}";
const std::string_view SheetPdfTokenNumber = "{番号}";
// Built from the first two tokens, so it changes with them. The drawing plan.jww and the key A1
// give plan_A1.pdf; a second plan.jww from another folder with the same key gives plan_A1_2.pdf.
const std::string_view DefaultSheetPdfPattern = "{図面}_{用紙}";
}  // namespace Texts
