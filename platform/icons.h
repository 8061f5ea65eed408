// Icons by number: the images of icon N are the Qt resources :/icons/N/16.png, 32.png, 48.png
// and 256.png, those that exist.
#pragma once

class QIcon;

QIcon AfxLoadIcon(int nId);
