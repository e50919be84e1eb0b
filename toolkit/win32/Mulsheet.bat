REM Mulsheet：【印刷原点】ごとに用紙を連続印刷
REM #jww
REM #cd
REM #hf
REM #e
@start "" "%~dp0Mulsheet.exe"
