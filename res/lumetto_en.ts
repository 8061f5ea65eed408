<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The window in English. The source texts are the program's own, in Japanese, as res/,
     settings/ and ui/ write them: change both sides together. DialogTemplate holds the
     captions and controls of the dialog templates, which have fixed sizes. -->
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>DialogTemplate</name>
    <message>
        <source>るめっと V1.06</source>
        <translation>Lumetto V1.06</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>シャープ</source>
        <translation>Sharpen</translation>
    </message>
    <message>
        <source>鉛筆画</source>
        <translation>Pencil</translation>
    </message>
    <message>
        <source>ソフト</source>
        <translation>Soften</translation>
    </message>
    <message>
        <source>彩度</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>自動補正</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>額縁</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>グラス</source>
        <translation>Glass</translation>
    </message>
    <message>
        <source>深度</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>ここにファイルをドラック＆ドロップするか、開くボタンでファイルを開いてください。</source>
        <translation>Drop a JPEG file here, or press Open to choose one.</translation>
    </message>
    <message>
        <source>縮小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>バージョン情報 るめっと</source>
        <translation>About Lumetto</translation>
    </message>
    <message>
        <source>るめっと Version 1.0.0.1</source>
        <translation>Lumetto Version 1.0.0.1</translation>
    </message>
    <message>
        <source>Linux 版 Lumetto project</source>
        <translation>Lumetto project, Linux edition</translation>
    </message>
</context>
<context>
    <name>Text</name>
    <message>
        <source>深度</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>縁取り</source>
        <translation>Edges</translation>
    </message>
    <message>
        <source>濃さ</source>
        <translation>Density</translation>
    </message>
    <message>
        <source>色相</source>
        <translation>Hue</translation>
    </message>
    <message>
        <source>彩度</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>明度</source>
        <translation>Lightness</translation>
    </message>
    <message>
        <source>ほそい額縁</source>
        <translation>Thin frame</translation>
    </message>
    <message>
        <source>中くらい額縁</source>
        <translation>Medium frame</translation>
    </message>
    <message>
        <source>ふとい額縁</source>
        <translation>Thick frame</translation>
    </message>
    <message>
        <source>こまかいギザギザ額縁</source>
        <translation>Fine zigzag frame</translation>
    </message>
    <message>
        <source>あらいギザギザ額縁</source>
        <translation>Coarse zigzag frame</translation>
    </message>
    <message>
        <source>まるい額縁</source>
        <translation>Rounded frame</translation>
    </message>
    <message>
        <source>うすいドット額縁</source>
        <translation>Faint dotted frame</translation>
    </message>
    <message>
        <source>はっきりドット額縁</source>
        <translation>Bold dotted frame</translation>
    </message>
    <message>
        <source>細かいグラス</source>
        <translation>Fine glass</translation>
    </message>
    <message>
        <source>中くらいのグラス</source>
        <translation>Medium glass</translation>
    </message>
    <message>
        <source>あらいグラス</source>
        <translation>Coarse glass</translation>
    </message>
    <message>
        <source>元の写真</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>閉じる(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>バージョン情報 Lumetto(&amp;A)...</source>
        <translation>&amp;About Lumetto...</translation>
    </message>
    <message>
        <source>保存時に位置情報(GPS)を除く(&amp;G)</source>
        <translation>Leave out the &amp;GPS position when saving</translation>
    </message>
    <message>
        <source>保存時にメタデータをすべて除く(&amp;M)</source>
        <translation>Leave out all &amp;metadata when saving</translation>
    </message>
    <message>
        <source>レシピを保存...</source>
        <translation>Save recipe...</translation>
    </message>
    <message>
        <source>複数の写真に適用...</source>
        <translation>Apply to several photos...</translation>
    </message>
    <message>
        <source>通知</source>
        <translation>Lumetto</translation>
    </message>
    <message>
        <source>効果をそのまま引き継ぎますか？</source>
        <translation>Carry the effect over to the next one?</translation>
    </message>
    <message>
        <source>Lumettoで開ける画像ではないか、読み込みに失敗しました（JPEG, HEIC/HEIF, PNG, WebP, TIFF, BMP, PPM）。</source>
        <translation>Not a picture Lumetto can open (JPEG, HEIC/HEIF, PNG, WebP, TIFF, BMP, PPM), or it could not be read.</translation>
    </message>
    <message>
        <source>ファイルの保存に失敗しました。</source>
        <translation>The file could not be saved.</translation>
    </message>
    <message>
        <source>ファイルを保存しましたか？このまま終了してよろしいですか？</source>
        <translation>Have you saved the file? Exit anyway?</translation>
    </message>
    <message>
        <source>レシピの保存に失敗しました。</source>
        <translation>The recipe could not be saved.</translation>
    </message>
    <message>
        <source>すべての画像(*.jpg;*.jpeg;*.heic;*.heif;*.hif;*.avif;*.png;*.webp;*.tif;*.tiff;*.bmp;*.ppm)</source>
        <translation>All pictures</translation>
    </message>
    <message>
        <source>全て(*.*)</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>レシピ(*.txt)</source>
        <translation>Recipe</translation>
    </message>
    <message>
        <source>%1 / %2 枚</source>
        <translation>%1 / %2 photos</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>複数の写真に適用</source>
        <translation>Apply to several photos</translation>
    </message>
    <message>
        <source>書き込んだファイル:
</source>
        <translation>Written:
</translation>
    </message>
    <message>
        <source>なし
</source>
        <translation>none
</translation>
    </message>
    <message>
        <source>
失敗したファイル:
</source>
        <translation>
Failed:
</translation>
    </message>
    <message>
        <source>
キャンセルしたファイル: %1
</source>
        <translation>
Cancelled: %1
</translation>
    </message>
    <message>
        <source>%1 バイト（%2 MB）</source>
        <translation>%1 bytes (%2 MB)</translation>
    </message>
    <message>
        <source>保存すると（画質 %1）: %2</source>
        <translation>Saved at quality %1: %2</translation>
    </message>
    <message>
        <source>保存するときの大きさを計算できませんでした</source>
        <translation>The saved size could not be worked out</translation>
    </message>
    <message>
        <source>
元のファイル: %1</source>
        <translation>
Opened file: %1</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>やり直す</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>開いている写真そのものに上書きします。元の写真は失われます。よろしいですか？</source>
        <translation>This replaces the open photo itself: the original will be lost. Replace it?</translation>
    </message>
    <message>
        <source>保存先に同じ名前のファイルが %1 個あります。上書きしますか？</source>
        <translation>%1 of the results would replace files that are already there. Replace them?</translation>
    </message>
    <message>
        <source>ほか %1 件</source>
        <translation>and %1 more</translation>
    </message>
    <message>
        <source>適用する写真を選択</source>
        <translation>Choose the photos to apply the steps to</translation>
    </message>
    <message>
        <source>上書き</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>飛ばす</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>
既にあるため飛ばしたファイル:
</source>
        <translation>
Skipped, already there:
</translation>
    </message>
    <message>
        <source>読み込めませんでした</source>
        <translation>could not be read</translation>
    </message>
    <message>
        <source>保存できませんでした</source>
        <translation>could not be saved</translation>
    </message>
    <message>
        <source>メモリが足りませんでした</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>写真のファイルが開いた後に変わったため、元に戻せません。</source>
        <translation>The photo's file has changed since it was opened: this cannot be undone or redone.</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>開く(&amp;O)...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>保存(&amp;S)...</source>
        <translation>&amp;Save...</translation>
    </message>
    <message>
        <source>レシピを保存(&amp;R)...</source>
        <translation>Save &amp;recipe...</translation>
    </message>
    <message>
        <source>複数の写真に適用(&amp;P)...</source>
        <translation>Apply to several &amp;photos...</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>元に戻す(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>やり直す(&amp;R)</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>全体を表示(&amp;F)</source>
        <translation>&amp;Fit in window</translation>
    </message>
    <message>
        <source>実際の大きさ(&amp;A)</source>
        <translation>&amp;Actual size</translation>
    </message>
    <message>
        <source>JPEG の写真を開きます (Ctrl+O)</source>
        <translation>Opens a JPEG photo (Ctrl+O)</translation>
    </message>
    <message>
        <source>加工した写真を新しい JPEG ファイルに保存します (Ctrl+S)</source>
        <translation>Saves the retouched photo as a new JPEG file (Ctrl+S)</translation>
    </message>
    <message>
        <source>るめっとを終了します (Ctrl+Q)</source>
        <translation>Closes Lumetto (Ctrl+Q)</translation>
    </message>
    <message>
        <source>効果を選びます。矢印キーで移り、スペースで選びます</source>
        <translation>Chooses the effect. The arrow keys move, Space chooses</translation>
    </message>
    <message>
        <source>プレビュー</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>効果をかけた写真</source>
        <translation>The photo with the effect</translation>
    </message>
    <message>
        <source>種類</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>効果の種類</source>
        <translation>The effect's kind</translation>
    </message>
    <message>
        <source>縮小</source>
        <translation>Reduction</translation>
    </message>
    <message>
        <source>写真を開く大きさ。保存する写真も同じ大きさになります</source>
        <translation>The size photos are opened at; the saved photo has the same size</translation>
    </message>
    <message>
        <source>画質</source>
        <translation>Quality</translation>
    </message>
    <message>
        <source>保存する JPEG の画質。1 から 100 までの整数 (%)</source>
        <translation>The saved JPEG's quality, a whole number from 1 to 100 (%)</translation>
    </message>
    <message>
        <source>%1 から %2 まで</source>
        <translation>from %1 to %2</translation>
    </message>
    <message>
        <source>%1 の値。%2 の整数</source>
        <translation>%1 value, a whole number %2</translation>
    </message>
    <message>
        <source>整数を入力してください。</source>
        <translation>Please enter an integer.</translation>
    </message>
    <message>
        <source>%1 から %2 までの整数を入力してください。</source>
        <translation>Please enter an integer between %1 and %2.</translation>
    </message>
    <message>
        <source>%1 に保存しました</source>
        <translation>saved as %1</translation>
    </message>
    <message>
        <source>壊れているおそれ: %1</source>
        <translation>may be damaged: %1</translation>
    </message>
    <message>
        <source>透明部分は白地で表示</source>
        <translation>transparent parts shown over white</translation>
    </message>
    <message>
        <source>%1 ビットを 8 ビットに変換</source>
        <translation>%1-bit samples reduced to 8 bits</translation>
    </message>
    <message>
        <source>最初のフレームのみ使用</source>
        <translation>only the first frame used</translation>
    </message>
    <message>
        <source>アニメーションの最初のフレームのみ使用</source>
        <translation>only the first frame of the animation used</translation>
    </message>
    <message>
        <source>最初のページのみ使用</source>
        <translation>only the first page used</translation>
    </message>
    <message>
        <source>主画像のみ使用</source>
        <translation>only the primary picture used</translation>
    </message>
    <message>
        <source>HDR 画像を明るさの幅なしの 8 ビットで表示</source>
        <translation>HDR picture shown as 8-bit without its brightness range</translation>
    </message>
    <message>
        <source>ICC プロファイルなしの色指定 (nclx) を sRGB として表示</source>
        <translation>colours without an ICC profile (nclx) shown as sRGB</translation>
    </message>
    <message>
        <source>、</source>
        <translation>; </translation>
    </message>
</context>
</TS>
